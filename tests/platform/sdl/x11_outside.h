#pragma once
// Another X client's view of the game window. Apart from the tests that use it: Xlib's
// macros clash with the engine's names.

struct SDL_Window;
union SDL_Event;

namespace quorvel::test {

// The window's X id; 0 when it is not on SDL's x11 driver.
unsigned long X11WindowOf(SDL_Window* window);
// Destroys the window through a connection of its own, as another program would
// (`xdotool windowclose`), and returns once the server has done it; false when the
// display cannot be opened.
bool DestroyFromOutside(unsigned long window);

// A drag from another program entering the window after that program's window is gone
// (closed as the drag began): an XdndEnter naming a source window the server no longer
// knows, with the bit that says the source holds its list of types, so the receiver
// reads that list from the dead window.
struct DropEnter {
    unsigned long source = 0;  // the dead window; 0 when the display cannot be opened
    unsigned long type = 0;    // the message's atom
};
DropEnter SendDropEnterFromGoneWindow(unsigned long window);
// The event is SDL's copy (a system event) of that message.
bool IsDropEnter(const SDL_Event& event, const DropEnter& sent);

}  // namespace quorvel::test
