// Loaded into the game (LD_PRELOAD) by the start-up benchmark: when the first
// frame has been presented, writes the CLOCK_MONOTONIC time in nanoseconds
// as one line to the file descriptor named by QV_PRESENT_FD.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern "C" void SDL_RenderPresent(void* renderer) {
    using Present = void (*)(void*);
    static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static bool reported = false;
    if (real) real(renderer);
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
