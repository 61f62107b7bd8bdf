/*
 * Looks past SDL at the X server to answer two questions: could GL here reach a GPU, and has a
 * fullscreen change really taken place. Both entry points first fetch the X display and window
 * from SDL, and a null display means the window is not on X11. The fullscreen path then stands
 * aside if a window manager is present, and otherwise compares the real geometry with the wanted
 * one before changing it.
 */
#include "platform/desktop/x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <initializer_list>

namespace qv {

namespace {

struct X11Window {
    Display* display = nullptr;
    ::Window window = 0;
};

X11Window x11_of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // SDL reads the version set above to know which layout of info the caller was built with, so
    // it must be filled in before this call.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    return {info.info.x11.display, info.info.x11.window};
}

bool window_manager_running(const X11Window& x) {
    // True asks only for an atom that already exists: None means no client has ever named this
    // property, so no round trip for its value is needed.
    const Atom check = XInternAtom(x.display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(x.display, DefaultRootWindow(x.display), check, 0, 1,
                                          False, XA_WINDOW, &type, &format, &count, &left, &data);
    const bool present = status == Success && type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return present;
}

} // namespace

bool x11_gpu_possible(SDL_Window* window) {
    const X11Window x = x11_of(window);
    if (!x.display) return true;
    for (const char* ext : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(x.display, ext, &opcode, &event, &error)) return true;
    }
    return false;
}

void x11_carry_out_fullscreen(SDL_Window* window, const SDL_Rect& windowed) {
    const X11Window x = x11_of(window);
    if (!x.display || window_manager_running(x)) return;
    SDL_Rect want = windowed;
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
        // A negative index means SDL could not tell the display; the first one is used then.
        const int display = SDL_GetWindowDisplayIndex(window);
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &want) != 0) return;
    }
    ::Window root = 0;
    int gx = 0, gy = 0;
    unsigned int gw = 0, gh = 0, border = 0, depth = 0;
    if (!XGetGeometry(x.display, x.window, &root, &gx, &gy, &gw, &gh, &border, &depth)) return;
    if (gx == want.x && gy == want.y && static_cast<int>(gw) == want.w &&
        static_cast<int>(gh) == want.h)
        return;
    XMoveResizeWindow(x.display, x.window, want.x, want.y, static_cast<unsigned int>(want.w),
                      static_cast<unsigned int>(want.h));
    // Xlib buffers requests; without the flush the move could wait until some later call.
    XFlush(x.display);
}

} // namespace qv
