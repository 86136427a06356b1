/*
 * Gives tests a second X client's view of the game window: its X id read from SDL's window-manager
 * info, destroys from a separate connection, forged drag-and-drop and property messages, and
 * windows made or mapped through the game's own connection. OtherProgram holds one display
 * connection for its lifetime, and the two sends use it. Each of those sends is followed by a mark
 * message and an XSync, so the game reading the mark shows it has already read the message before
 * it. Functions that open a connection of their own close it before returning.
 */
#include "x11_outside.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace quorvel::test {
namespace {

// SDL's x11 view of the window; false when it is not on SDL's x11 driver.
bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
    // SDL_GetWindowWMInfo needs the version field set to the compiled SDL version before the call,
    // or it fails.
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

Display* ConnectionOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    return X11Info(window, info) ? info.info.x11.display : nullptr;
}

}  // namespace

unsigned long X11WindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    return X11Info(window, info) ? info.info.x11.window : 0;
}

bool DestroyFromOutside(unsigned long window) {
    Display* other = XOpenDisplay(nullptr);
    if (!other) return false;
    XDestroyWindow(other, window);
    // XSync waits until the server has processed the destroy, so the window is gone when this
    // returns.
    XSync(other, False);
    XCloseDisplay(other);
    return true;
}

OtherProgram::OtherProgram() : display_(XOpenDisplay(nullptr)) {}

OtherProgram::~OtherProgram() {
    if (display_) XCloseDisplay(display_);
}

bool OtherProgram::SeesDropTarget(unsigned long window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    // Only the property's existence matters: the type comes back None when the window lacks it, so
    // one word is enough to ask for.
    XGetWindowProperty(display_, window, XInternAtom(display_, "XdndAware", False), 0, 1, False,
                       AnyPropertyType, &type, &format, &count, &after, &value);
    if (value) XFree(value);
    return type != None;
}

SentMark OtherProgram::SendDragMessage(unsigned long window, const DragMessage& message, long mark) {
    // A 1x1 unmapped window stands as the drag's source; with sourceGone it is destroyed first, so
    // the message names an id the server no longer knows.
    const ::Window source = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    if (message.sourceGone) XDestroyWindow(display_, source);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, message.type, False);
    event.xclient.format = 32;
    // Word 0 carries the source window and words 1 to 4 the message's own data.
    event.xclient.data.l[0] = long(source);
    for (int i = 0; i < 4; ++i)
        event.xclient.data.l[i + 1] = message.data[i];
    // With an empty event mask, X delivers the event to the client that created the destination
    // window, here the game.
    XSendEvent(display_, window, False, NoEventMask, &event);
    return SendMark(window, mark);
}

SentMark OtherProgram::SendPropertyNotice(unsigned long window, unsigned long atom, long mark) {
    XEvent event{};
    event.xproperty.type = PropertyNotify;
    event.xproperty.window = DefaultRootWindow(display_);
    event.xproperty.atom = atom;
    event.xproperty.state = PropertyNewValue;
    XSendEvent(display_, window, False, NoEventMask, &event);
    return SendMark(window, mark);
}

SentMark OtherProgram::SendMark(unsigned long window, long mark) {
    XEvent after{};
    after.xclient.type = ClientMessage;
    after.xclient.window = window;
    after.xclient.message_type = XInternAtom(display_, "QUORVEL_TEST_MARK", False);
    after.xclient.format = 32;
    after.xclient.data.l[0] = mark;
    XSendEvent(display_, window, False, NoEventMask, &after);
    // The sync pushes both events to the server before returning. The returned atom and mark let
    // IsMark recognise SDL's copy.
    XSync(display_, False);
    return {after.xclient.message_type, mark};
}

bool IsMark(const SDL_Event& event, const SentMark& sent) {
    // Only SDL system events wrapping an X11 message can carry the mark.
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    return x.type == ClientMessage && x.xclient.message_type == sent.markType &&
           x.xclient.data.l[0] == sent.mark;
}

unsigned long MakeWindowThroughGamesConnection(SDL_Window* game, unsigned long idsUsedFirst) {
    Display* display = ConnectionOf(game);
    if (!display) return 0;
    // Xlib takes the next id from the server's range only once a request follows.
    for (unsigned long i = 0; i < idsUsedFirst; ++i) {
        XAllocID(display);
        XNoOp(display);
    }
    const ::Window made = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // The create must reach the server before the id is handed on to be destroyed or mapped.
    XSync(display, False);
    return made;
}

unsigned long GoneWindowOfAnotherProgram() {
    Display* other = XOpenDisplay(nullptr);
    if (!other) return 0;
    const ::Window made = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    // The id returned names a window the server has already forgotten.
    XDestroyWindow(other, made);
    XSync(other, False);
    XCloseDisplay(other);
    return made;
}

void MapThroughGamesConnection(SDL_Window* game, unsigned long window) {
    if (Display* display = ConnectionOf(game)) {
        XMapWindow(display, window);
        XSync(display, False);
    }
}

}  // namespace quorvel::test
