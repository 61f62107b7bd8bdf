// Loaded into the game (LD_PRELOAD) by the start-up benchmarks: when the
// first frame has been presented (SDL_RenderPresent, or, where the window is
// drawn without a renderer, SDL_UpdateWindowSurface or its Rects form), writes
// the CLOCK_MONOTONIC time in nanoseconds as one line to the file descriptor
// named by QV_PRESENT_FD.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

void report_once() {
    static bool reported = false;
    if (reported) return;
    reported = true;
    const char* fd_text = std::getenv("QV_PRESENT_FD");
    if (!fd_text) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%lld\n",
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (n > 0) (void)!write(std::atoi(fd_text), line, static_cast<size_t>(n));
}

template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" void SDL_RenderPresent(void* renderer) {
    static const auto f = real<void (*)(void*)>("SDL_RenderPresent");
    if (f) f(renderer);
    report_once();
}

extern "C" int SDL_UpdateWindowSurface(void* window) {
    static const auto f = real<int (*)(void*)>("SDL_UpdateWindowSurface");
    const int rc = f ? f(window) : -1;
    report_once();
    return rc;
}

extern "C" int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int n) {
    static const auto f = real<int (*)(void*, const void*, int)>("SDL_UpdateWindowSurfaceRects");
    const int rc = f ? f(window, rects, n) : -1;
    report_once();
    return rc;
}
