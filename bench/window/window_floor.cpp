// The floor the window is measured against: the least an SDL program can do
// to show a 640x480 picture, with nothing of the game in it.
//   window_floor startup           open a 640x480 window on SDL's software
//                                  renderer (created directly), present one
//                                  frame, then wait to be stopped
//   window_floor play FRAMES [--fullscreen]
//                                  FRAMES frames at 60 fps, each a whole
//                                  640x480 upload and one sharp copy to the
//                                  4:3 picture; prints the lines window_bench
//                                  prints
#include <SDL.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int WIDTH = 640, HEIGHT = 480, FPS = 60;
constexpr size_t WARMUP_FRAMES = 30; // as window_bench: start-up is not measured

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

SDL_Rect picture_rect(int w, int h) {
    SDL_Rect r{0, 0, w, w * 3 / 4};
    if (w * 3 > h * 4) r = {0, 0, h * 4 / 3, h};
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    const bool play = argc >= 3 && std::strcmp(argv[1], "play") == 0;
    if (!play && !(argc == 2 && std::strcmp(argv[1], "startup") == 0)) {
        std::fprintf(stderr, "usage: window_floor startup | play FRAMES [--fullscreen]\n");
        return 2;
    }
    const size_t frames = play ? static_cast<size_t>(std::atol(argv[2])) : 1;
    const bool fullscreen = play && argc >= 4 && std::strcmp(argv[3], "--fullscreen") == 0;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH, HEIGHT,
                         SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                        SDL_TEXTUREACCESS_STREAMING, WIDTH, HEIGHT)
                                    : nullptr;
    if (!texture) return 1;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    std::vector<uint32_t> pixels(static_cast<size_t>(WIDTH * HEIGHT), 0xFF000000u);

    const uint64_t tps = SDL_GetPerformanceFrequency();
    const uint64_t origin = SDL_GetPerformanceCounter();
    std::vector<uint64_t> shown;
    double cpu_start = 0;
    for (size_t i = 0; i < WARMUP_FRAMES + frames || !play; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return 0;
        if (!play && i > 0) {
            SDL_WaitEventTimeout(nullptr, 100); // the first frame stays up
            continue;
        }
        const uint64_t due = origin + i * tps / FPS;
        for (uint64_t now = SDL_GetPerformanceCounter(); now < due;
             now = SDL_GetPerformanceCounter())
            SDL_Delay(static_cast<Uint32>((due - now) * 1000 / tps));
        // A bar that moves, so every frame is a new picture.
        const size_t bar = i % HEIGHT;
        std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(bar * WIDTH), WIDTH,
                    0xFF000000u | static_cast<uint32_t>(i * 2654435761u));
        SDL_UpdateTexture(texture, nullptr, pixels.data(), WIDTH * 4);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        const SDL_Rect dst = picture_rect(w, h);
        // Black bars beside the picture (as the game draws them: not a clear).
        const SDL_Rect bars[] = {{0, 0, dst.x, h},
                                 {dst.x + dst.w, 0, w - dst.x - dst.w, h},
                                 {dst.x, 0, dst.w, dst.y},
                                 {dst.x, dst.y + dst.h, dst.w, h - dst.y - dst.h}};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        for (const SDL_Rect& b : bars)
            if (b.w > 0 && b.h > 0) SDL_RenderFillRect(renderer, &b);
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_RenderPresent(renderer);
        if (i == WARMUP_FRAMES) cpu_start = cpu_seconds();
        if (i >= WARMUP_FRAMES) shown.push_back(SDL_GetPerformanceCounter());
    }
    const double cpu = cpu_seconds() - cpu_start;
    const double wall_s =
        static_cast<double>(shown.back() - shown.front()) / static_cast<double>(tps);
    std::printf("frames %zu over %.3f s\n", shown.size() - 1, wall_s);
    std::printf("cpu %.1f%% of one core\n", cpu / wall_s * 100.0);
    SDL_Quit();
    return 0;
}
