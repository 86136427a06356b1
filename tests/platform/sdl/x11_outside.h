#pragma once
// Another X client's view of the game window. Apart from the tests that use it: Xlib's
// macros clash with the engine's names.

struct SDL_Window;

namespace quorvel::test {

// The window's X id; 0 when it is not on SDL's x11 driver.
unsigned long X11WindowOf(SDL_Window* window);
// Destroys the window through a connection of its own, as another program would
// (`xdotool windowclose`), and returns once the server has done it; false when the
// display cannot be opened.
bool DestroyFromOutside(unsigned long window);

}  // namespace quorvel::test
