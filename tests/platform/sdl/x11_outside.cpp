#include "x11_outside.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace quorvel::test {

unsigned long X11WindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

bool DestroyFromOutside(unsigned long window) {
    Display* other = XOpenDisplay(nullptr);
    if (!other) return false;
    XDestroyWindow(other, window);
    XSync(other, False);
    XCloseDisplay(other);
    return true;
}

DropEnter SendDropEnterFromGoneWindow(unsigned long window) {
    Display* other = XOpenDisplay(nullptr);
    if (!other) return {};
    const ::Window source = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(other, source);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(other, "XdndEnter", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(source);
    event.xclient.data.l[1] = (5L << 24) | 1;  // version 5; more than three types: read the list
    XSendEvent(other, window, False, NoEventMask, &event);
    XSync(other, False);
    const DropEnter sent{source, event.xclient.message_type};
    XCloseDisplay(other);
    return sent;
}

bool IsDropEnter(const SDL_Event& event, const DropEnter& sent) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    return x.type == ClientMessage && x.xclient.message_type == sent.type &&
           static_cast<unsigned long>(x.xclient.data.l[0]) == sent.source;
}

}  // namespace quorvel::test
