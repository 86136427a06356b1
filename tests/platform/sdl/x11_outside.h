#pragma once
// Another X client's view of the game window. Apart from the tests that use it: Xlib's
// macros clash with the engine's names.

struct SDL_Window;
union SDL_Event;
struct _XDisplay;

namespace quorvel::test {

// The window's X id; 0 when it is not on SDL's x11 driver.
unsigned long X11WindowOf(SDL_Window* window);
// Destroys the window through a connection of its own, as another program would
// (`xdotool windowclose`), and returns once the server has done it; false when the
// display cannot be opened.
bool DestroyFromOutside(unsigned long window);

// A message of the drag-and-drop protocol from another program, naming as its source a
// window of that program's own: one still there, or one already destroyed.
struct DragMessage {
    const char* type;  // "XdndEnter", "XdndPosition", "XdndDrop"
    bool sourceGone;
    long data[4];  // the message's words after the source
};
// The mark sent after a message.
struct SentMark {
    unsigned long markType = 0;
    long mark = 0;
};
// Another program, connected to the display while the object lives: the windows it
// makes stay as long. Its calls need it connected.
class OtherProgram {
  public:
    OtherProgram();
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool Connected() const { return display_ != nullptr; }
    // The window says it takes drops (the protocol's XdndAware property): a program that
    // follows the protocol sends drags only then.
    bool SeesDropTarget(unsigned long window);
    // Sends the message to the window, then a plain client message holding `mark`, so
    // the game reads the mark only after the drag's message.
    SentMark SendDragMessage(unsigned long window, const DragMessage& message, long mark);
    // Sends the window a forged notice that the root window's property `atom` changed (only
    // the server sends real ones), then the mark.
    SentMark SendPropertyNotice(unsigned long window, unsigned long atom, long mark);

  private:
    SentMark SendMark(unsigned long window, long mark);

    _XDisplay* display_;
};
// The event is SDL's copy (a system event) of that mark.
bool IsMark(const SDL_Event& event, const SentMark& sent);

// A window made through the game window's own connection after `idsUsedFirst` ids of
// that connection went to other things, as they do over a long run; 0 when the game
// window is not on SDL's x11 driver.
unsigned long MakeWindowThroughGamesConnection(SDL_Window* game, unsigned long idsUsedFirst);
// A window made by another program and destroyed again, its id now unknown to the
// server; 0 when the display cannot be opened.
unsigned long GoneWindowOfAnotherProgram();
// Maps the window through the game window's connection and waits for the answer, so an
// error about it has reached the game's handler on return.
void MapThroughGamesConnection(SDL_Window* game, unsigned long window);

}  // namespace quorvel::test
