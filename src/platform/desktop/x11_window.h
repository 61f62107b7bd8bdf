// What only the X server can tell or do for the window, asked on SDL's own
// connection. When the window is not on X11 (Wayland, ...) these answer as
// if they did not know and do nothing.
#pragma once

#include <SDL.h>

namespace qv {

// Whether GL in this window could run on a GPU at all. On X11 that takes the
// server's DRI3 or DRI2 extension (Mesa's drivers) or NV-GLX (NVIDIA's):
// without any of them GL can only run on a CPU rasteriser. Asking the server
// settles it without loading a GL driver and creating a context. True when
// not on X11.
bool x11_gpu_possible(SDL_Window* window);

// Without a window manager nobody carries out SDL's requests to enter or
// leave fullscreen: the X window keeps its size while SDL draws for the new
// one, and part of the picture is cut off. Moves and sizes the X window
// itself: over the whole display in fullscreen, else to `windowed`. Does
// nothing under a window manager (EWMH's _NET_SUPPORTING_WM_CHECK), which
// does this itself.
void x11_carry_out_fullscreen(SDL_Window* window, const SDL_Rect& windowed);

} // namespace qv
