// Plays autopilot in a 640x480 window at scale 1 for a fixed number of frames
// (10 s at 60 fps by default) and reports the CPU the process used as a share
// of one core, the frame intervals and the rate achieved. Needs a display;
// window_compare.py runs it on a private Xvfb beside its floor.
//   window_bench [FRAMES] [extra game options...]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/options.h"
#include "platform/desktop/desktop.h"

namespace {

struct Run {
    size_t frames_wanted = 600;
    size_t warmup = 0;
    std::vector<uint64_t> counters;
    uint64_t per_second = 1;
    double cpu_start_s = 0;
    double cpu_end_s = 0;
};

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Start-up (SDL, the window, the first frames, a window manager's move to
// fullscreen) is not what we measure.
constexpr size_t WARMUP_FRAMES = 30;

bool on_frame(void* user, uint64_t counter, uint64_t per_second) {
    Run& r = *static_cast<Run*>(user);
    if (r.warmup < WARMUP_FRAMES) {
        ++r.warmup;
        return true;
    }
    if (r.counters.empty()) r.cpu_start_s = cpu_seconds();
    r.counters.push_back(counter);
    r.per_second = per_second;
    if (r.counters.size() <= r.frames_wanted) return true;
    r.cpu_end_s = cpu_seconds();
    return false;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

} // namespace

int main(int argc, char** argv) {
    Run run;
    std::vector<std::string> args = {"S",       "--seed", "7",     "--mode", "640x480",
                                     "--scale", "1",      "--fps", "60"};
    int first_extra = 1;
    if (argc > 1 && std::atoi(argv[1]) > 0) {
        run.frames_wanted = static_cast<size_t>(std::atoi(argv[1]));
        first_extra = 2;
    }
    for (int i = first_extra; i < argc; ++i)
        args.emplace_back(argv[i]);
    const qv::ParseResult parsed = qv::parse_command_line(args);
    if (!parsed.ok) {
        std::fprintf(stderr, "window_bench: %s\n", parsed.error.c_str());
        return 2;
    }
    qv::FrameObserver observer;
    observer.frame_shown = on_frame;
    observer.user = &run;
    const int rc = qv::run_desktop(parsed.options, observer).exit_code;
    if (rc != 0 || run.counters.size() < 3) {
        std::fprintf(stderr, "window_bench: the game ended early (exit code %d, %zu frames)\n", rc,
                     run.counters.size());
        return 1;
    }
    if (run.cpu_end_s == 0) run.cpu_end_s = cpu_seconds(); // the game ended first

    std::vector<double> intervals_ms;
    for (size_t i = 1; i < run.counters.size(); ++i)
        intervals_ms.push_back(static_cast<double>(run.counters[i] - run.counters[i - 1]) * 1e3 /
                               static_cast<double>(run.per_second));
    const double wall_s = static_cast<double>(run.counters.back() - run.counters.front()) /
                          static_cast<double>(run.per_second);
    const double cpu_share = (run.cpu_end_s - run.cpu_start_s) / wall_s * 100.0;
    std::printf("frames %zu over %.3f s\n", intervals_ms.size(), wall_s);
    std::printf("rate %.2f frames/s\n", static_cast<double>(intervals_ms.size()) / wall_s);
    std::printf("interval median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                percentile(intervals_ms, 0.5), percentile(intervals_ms, 0.99),
                *std::max_element(intervals_ms.begin(), intervals_ms.end()));
    std::printf("cpu %.1f%% of one core\n", cpu_share);
    return 0;
}
