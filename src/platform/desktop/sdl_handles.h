// One owner for each SDL object: the window, the renderer, textures,
// surfaces and game controllers are held by these and freed with their
// owner, in the reverse order of their making.
#pragma once

#include <SDL.h>

#include <memory>

namespace qv {

struct SdlDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
};

using WindowHandle = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererHandle = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TextureHandle = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfaceHandle = std::unique_ptr<SDL_Surface, SdlDeleter>;
using ControllerHandle = std::unique_ptr<SDL_GameController, SdlDeleter>;

} // namespace qv
