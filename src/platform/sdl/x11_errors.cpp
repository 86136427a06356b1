// What the X window system reports as an error or a lost connection, on SDL's x11 driver.
//
// SDL's own error handler puts the desktop's display mode back through XRandR and then
// calls Xlib's default handler (which ends the process). Xlib calls error handlers with
// its lock held, so that XRandR call waits for the lock for ever: a window destroyed
// under the game (its next frame's swap fails) hung the game, signals and all. Ours
// only notes the error; the next pump ends the program, and the end hooks put the
// display back once Xlib is free again. Once the game window is gone, nothing more is
// drawn into it (GameWindowGone).
//
// Other programs name their own windows to the game (a selection's requestor, say).
// When that program's window is already gone, the error is about an id our connection
// did not make, and the game goes on (OtherProgramsWindow).
//
// Forged messages: any client may send the game window an event, whatever it names, and
// SDL acts on some by asking the server for the name of an atom they name; an atom that
// does not exist gives SDL a null name, which it reads. The game takes no drops, so its
// window does not say it does, and no drag message reaches SDL; nor does a property
// notice that a client sent rather than the server (KeepForgedMessagesFromSdl).
//
// Mesa's software renderer asks the game window's geometry (XGetGeometry) each time it
// checks the window's picture, the first drawing into the window after every swap. A
// destroy can land between our last look and that request, whatever we check first;
// the request then fails, and Mesa went on with what its own uninitialised width and
// height held: it made the picture's memory of that size, smaller than what its
// rasterizer threads write into it, and crashed just past its end. The program defines
// XGetGeometry itself (below; Mesa's call binds to it): a failed request on the game
// window answers with the geometry last answered for it, so the picture keeps its size
// and its memory after a destroy.

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
// For the connection's own range of ids and its event converters; its min and max
// macros would break the standard library's.
#include <X11/Xlibint.h>
#undef min
#undef max
#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sdl/internal.h"
#include "platform/system/process.h"

namespace quorvel::sdl::detail {
namespace {

// An error noted by the handler for the next pump. Xlib may call the handler on
// whichever thread reads the reply, so the fields are atomic: `claimed` picks the first
// error, `noted` says its fields are written.
struct NotedError {
    std::atomic<bool> claimed{false};
    std::atomic<bool> noted{false};
    std::atomic<int> code{0};
    std::atomic<int> request{0};
    std::atomic<int> minor{0};
    std::atomic<unsigned long> resource{0};
    std::atomic<bool> destroyNotice{false};  // the cause is the game window's destroy notice

    // Does nothing when an error was already claimed.
    void Note(int errorCode, int requestCode, int minorCode, unsigned long resourceId,
              bool destroyNoticed = false) {
        if (claimed.exchange(true)) return;
        code = errorCode;
        request = requestCode;
        minor = minorCode;
        resource = resourceId;
        destroyNotice = destroyNoticed;
        noted = true;
    }
    // What was noted is past (said, or from an earlier connection).
    void Clear() {
        noted = false;
        claimed = false;
    }
};

// The first error reported, which ends the game.
NotedError first;
std::atomic<unsigned long> gameWindow{0};
// The game window is gone (destroyed from outside): nothing may be drawn into it or
// swapped any more. The software renderer sizes the window's next picture from the
// window's geometry, which a destroyed window no longer has; its threads then wrote
// past the picture's memory.
std::atomic<bool> windowGone{false};
// SDL's connection, known once the game window is: SDL puts Xlib's default handler
// back when it closes it.
std::atomic<Display*> connection{nullptr};

// The game window's geometry as the server last answered it (for XGetGeometry).
struct Geometry {
    ::Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
};
std::mutex geometryLock;
unsigned long geometryOf = 0;  // the window `lastGeometry` belongs to; 0 for none
Geometry lastGeometry;

// An error about another program's window, noted by the handler like the first error
// above. Only the first one on a connection (once a run, for the game) is said, on one
// line: every drag over the window from a program that is gone would add one, and any
// client may send such messages.
NotedError other;

// The error says a window (or something drawn into) of that id does not exist, on SDL's
// connection, and the id is none of ours. Ours are the game window (the forms draw in
// it too) and whatever else our connection made (SDL's clipboard window, the input
// method's, Mesa's drawables): the ids in the range the server gave the connection.
// Anything else, and every error before the game window exists, ends the game (a
// message box's errors too: it opens a connection of its own).
bool OtherProgramsWindow(Display* display, int code, unsigned long resource) {
    return (code == BadWindow || code == BadDrawable) && gameWindow != 0 && display == connection &&
           resource != 0 && (resource & ~display->resource_mask) != display->resource_base;
}

// Xlib turns each event read off the connection into an XEvent with a converter per
// type; one that returns False keeps the event out of every queue. SDL reads its events
// only from Xlib's queue, so an event dropped here never reaches it, wherever SDL reads
// it. The converters run with Xlib's lock held: no Xlib call from here.
using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);
WireToEvent convertClientMessage = nullptr;  // Xlib's own, which ours wrap
WireToEvent convertPropertyNotify = nullptr;
Atom dragMessages[6] = {};

Bool ConvertClientMessage(Display* display, XEvent* event, xEvent* wire) {
    if (!convertClientMessage(display, event, wire)) return False;
    for (const Atom type : dragMessages)
        if (event->xclient.message_type == type) return False;
    return True;
}

// Only the server tells of a property's change; a client's notice is forged.
Bool ConvertPropertyNotify(Display* display, XEvent* event, xEvent* wire) {
    return convertPropertyNotify(display, event, wire) && !event->xany.send_event;
}

// Wraps Xlib's converter for `type`; a second window on the same connection finds ours
// already there.
void Wrap(Display* display, int type, WireToEvent ours, WireToEvent& xlibs) {
    const WireToEvent was = XESetWireToEvent(display, type, ours);
    if (was != ours) xlibs = was;
}

void KeepForgedMessagesFromSdl(Display* display) {
    static const char* const names[] = {"XdndEnter", "XdndPosition", "XdndStatus",
                                        "XdndLeave", "XdndDrop",     "XdndFinished"};
    static_assert(std::size(names) == std::size(dragMessages));
    XInternAtoms(display, const_cast<char**>(names), int(std::size(names)), False, dragMessages);
    Wrap(display, ClientMessage, ConvertClientMessage, convertClientMessage);
    Wrap(display, PropertyNotify, ConvertPropertyNotify, convertPropertyNotify);
}

// The core protocol's error names (X.h); an extension's own errors get a number only,
// since naming them would ask Xlib.
const char* ErrorName(int code) {
    static const char* const names[] = {
        "Success",   "BadRequest", "BadValue",    "BadWindow",   "BadPixmap", "BadAtom",
        "BadCursor", "BadFont",    "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",
        "BadColor",  "BadGC",      "BadIDChoice", "BadName",     "BadLength", "BadImplementation"};
    return code >= 0 && code < int(std::size(names)) ? names[code] : nullptr;
}

std::string Hex(unsigned long n) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", n);
    return text;
}

int OnError(Display* display, XErrorEvent* event) {
    // Called with Xlib's lock held: no Xlib call (nor SDL's, which makes them) from here.
    if (OtherProgramsWindow(display, event->error_code, event->resourceid)) {
        other.Note(event->error_code, event->request_code, event->minor_code, event->resourceid);
        return 0;
    }
    NoteWindowSystemError(event->error_code, event->request_code, event->minor_code, event->resourceid);
    return 0;
}

std::string Describe(int code, int request, int minor) {
    const char* name = ErrorName(code);
    return std::string("X error ") + (name ? name : std::to_string(code)) + " on request " +
           std::to_string(request) + "." + std::to_string(minor);
}

// Xlib ends the process when this returns, and every Xlib call would fail again here:
// the end hooks need the connection to restore anything, so they are skipped.
[[noreturn]] int OnIOError(Display*) {
    sys::EndProcessWithoutHooks(1, "the connection to the window system was lost");
}

}  // namespace

void CatchWindowSystemErrors() {
    // The game takes no drops: SDL then marks no window of ours as a drop target, so
    // programs that follow the protocol send the game no drags.
    SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
    SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    // After SDL_Init: SDL installs its handler when it opens the display. SDL's own
    // short-lived handlers (around context creation and the like) put ours back after.
    // A fresh connection: what was noted on an earlier one (SDL started again) is past.
    first.Clear();
    other.Clear();
    XSetErrorHandler(OnError);
    XSetIOErrorHandler(OnIOError);
    // The window's destroy notice reaches the pump as a system event: SDL itself drops it.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void WatchGameWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        gameWindow = info.info.x11.window;
        connection = info.info.x11.display;
        windowGone = false;
        KeepForgedMessagesFromSdl(info.info.x11.display);
    } else {
        gameWindow = 0;
    }
}

void CatchPendingWindowSystemErrors() {
    // The errors of the requests so far reach our handler now, not the default one that
    // SDL_Quit puts back before its last round trip: that one exits from inside Xlib,
    // and the clean-up made with a window destroyed under the game raises a few.
    if (Display* display = connection) XSync(display, False);
}

void NoteWindowSystemError(int code, int request, int minor, unsigned long resource) {
    if (resource != 0 && resource == gameWindow && (code == BadWindow || code == BadDrawable))
        windowGone = true;
    first.Note(code, request, minor, resource);
}

void NoteGameWindowDestroyed() {
    windowGone = true;
    first.Note(0, 0, 0, 0, true);
}

void SeeWindowSystemEvent(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && gameWindow != 0 && x.xdestroywindow.window == gameWindow)
        NoteGameWindowDestroyed();
}

bool GameWindowGone() {
    Display* const display = connection;
    if (windowGone || !display || gameWindow == 0) return windowGone;
    // The notice may wait in SDL's queue (read by an SDL call between two pumps) ...
    static std::vector<SDL_Event> queued;
    const int count = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_SYSWMEVENT, SDL_SYSWMEVENT);
    if (count > 0) {
        queued.resize(std::size_t(count));
        const int got = SDL_PeepEvents(queued.data(), count, SDL_PEEKEVENT, SDL_SYSWMEVENT, SDL_SYSWMEVENT);
        for (int i = 0; i < got; ++i)
            SeeWindowSystemEvent(queued[std::size_t(i)]);
    }
    // ... or unread on the connection: a look that does not block. Errors read with it
    // go to our handler, which notes an error on the window as well.
    XEvent event;
    if (!windowGone &&
        XCheckTypedWindowEvent(display, static_cast<::Window>(gameWindow.load()), DestroyNotify, &event))
        NoteGameWindowDestroyed();
    return windowGone;
}

void EndOnWindowSystemError() {
    // Only the first of those is said: it stays claimed.
    if (other.noted.exchange(false))
        std::fprintf(
            stderr,
            "%s: %s for %s, a window of another program: the game goes on (later such errors are not said)\n",
            program_invocation_short_name, Describe(other.code, other.request, other.minor).c_str(),
            Hex(other.resource).c_str());
    if (!first.noted) return;
    const int code = first.code;
    const unsigned long resource = first.resource;
    const bool destroyNoticed = first.destroyNotice;
    const std::string error = Describe(code, first.request, first.minor);
    // Cleared before ending: under a test's throwing end, the pumps after do not end again.
    first.Clear();
    if (destroyNoticed)
        sys::EndProcess(1, "the game window was destroyed from outside the game (its destroy notice came)");
    // The game destroys its window only on its way out: a window or drawing surface of
    // that id that is gone was destroyed by someone else.
    if (resource != 0 && resource == gameWindow && (code == BadWindow || code == BadDrawable))
        sys::EndProcess(1, "the game window was destroyed from outside the game (" + error + ")");
    sys::EndProcess(1, "the window system reported an error (" + error + " for " + Hex(resource) + ")");
}

}  // namespace quorvel::sdl::detail

extern "C" Status XGetGeometry(Display* display, Drawable drawable, ::Window* root, int* x, int* y,
                               unsigned* width, unsigned* height, unsigned* border, unsigned* depth) {
    using Real =
        Status (*)(Display*, Drawable, ::Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "XGetGeometry"));
    using namespace quorvel::sdl::detail;
    const Status answered = real ? real(display, drawable, root, x, y, width, height, border, depth) : 0;
    const unsigned long game = gameWindow;
    std::lock_guard lock(geometryLock);
    if (answered) {
        if (game != 0 && drawable == game) {
            geometryOf = game;
            lastGeometry = {*root, *x, *y, *width, *height, *border, *depth};
        }
        return answered;
    }
    // Xlib leaves the caller's variables as they were: never unset ones, then.
    const Geometry known = game != 0 && drawable == game && geometryOf == game ? lastGeometry : Geometry{};
    *root = known.root;
    *x = known.x;
    *y = known.y;
    *width = known.width;
    *height = known.height;
    *border = known.border;
    *depth = known.depth;
    return answered;
}
