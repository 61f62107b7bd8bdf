// What a seek costs the replay viewer: a five-minute game (3,600 frames at
// the normal speed's 12 frames a second, the autopilot playing), watched from
// frame 0 and sought to its last frame, every check run on the way. A seek
// back plays the replay again from its start, so this is also the cost of
// the slowest seek of all, one frame back from the end. Printed after the
// table as a ratio of one frame's time at the normal speed: below 1, the
// viewer shows the frame sought before the next one is due.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/output.h"
#include "driver/recorder.h"
#include "driver/speeds.h"
#include "driver/viewer.h"

namespace {

constexpr uint64_t FIVE_MINUTES = 300ull * qv::DEFAULT_FPS;
constexpr int ROUNDS = 5;

// The replay of a five-minute autopilot game in `mode`.
std::string five_minute_replay(qv::Mode mode) {
    qv::StringOutput text;
    qv::ReplayRecorder recorder(text);
    qv::RunSetup s;
    s.mode = mode;
    s.seed = 1;
    s.autopilot = true;
    s.fps = qv::DEFAULT_FPS;
    s.frame_limit = FIVE_MINUTES;
    qv::Driver d;
    if (!qv::driver_start(d, s, qv::DisplayFacts{}, {&recorder}).empty()) std::exit(1);
    while (!qv::driver_done(d))
        qv::driver_step(d);
    if (d.game->frame != FIVE_MINUTES) {
        std::fprintf(stderr, "the game ended at frame %llu, before five minutes\n",
                     static_cast<unsigned long long>(d.game->frame));
        std::exit(1);
    }
    return text.text();
}

std::map<std::string, std::vector<double>> seek_ms;      // by mode, every round's
std::map<std::string, std::vector<double>> step_back_ms; // a frame back from the end
std::map<std::string, std::vector<double>> again_ms;     // from frame 0 to the last again

// The first seek to the last frame, nothing kept yet: a fresh viewer each
// time, so every frame runs. Then, apart from the table's time, the seeks the
// viewer's checkpoints serve: one frame back from the end, and from frame 0 to
// the last again.
void BM_SeekToLast(benchmark::State& state, qv::Mode mode) {
    const std::string text = five_minute_replay(mode);
    const qv::ReplayLinesOpener open = [&](std::string&) -> std::unique_ptr<qv::LineSource> {
        return std::make_unique<qv::StringLineSource>(text);
    };
    std::string error;
    for (auto _ : state) {
        qv::Viewer v;
        if (!qv::viewer_open(v, open, qv::DisplayFacts{}, error) ||
            !qv::viewer_seek(v, v.last_frame))
            std::exit(1);
        benchmark::DoNotOptimize(v.driver->game->dev.pixels.data());
    }
    const std::string label = std::to_string(mode.width) + "x" + std::to_string(mode.height);
    state.SetLabel(label);
    state.counters["seek_ms"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 1000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    qv::Viewer v;
    if (!qv::viewer_open(v, open, qv::DisplayFacts{}, error) || !qv::viewer_seek(v, v.last_frame))
        std::exit(1);
    const auto timed = [&](auto&& seek) {
        std::vector<double> ms;
        for (int i = 0; i < 9; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            seek();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count());
        }
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    };
    step_back_ms[label].push_back(timed([&] {
        qv::viewer_seek(v, v.last_frame);
        qv::viewer_step(v, -1);
    }));
    again_ms[label].push_back(timed([&] {
        qv::viewer_seek(v, 0);
        qv::viewer_seek(v, v.last_frame);
    }));
}

class SeekReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const auto it = r.counters.find("seek_ms");
            if (it != r.counters.end() && r.run_type == Run::RT_Iteration)
                seek_ms[r.report_label].push_back(it->second.value);
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const qv::Mode modes[] = {{640, 480}, {1024, 768}};
    for (int round = 0; round < ROUNDS; ++round)
        for (const qv::Mode m : modes)
            benchmark::RegisterBenchmark("BM_SeekToLast", BM_SeekToLast, m)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.3);
    SeekReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const double frame_ms = 1000.0 / qv::DEFAULT_FPS;
    const auto median_of = [](std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        return ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
    };
    const std::pair<const char*, const std::map<std::string, std::vector<double>>*> kinds[3] = {
        {"the first seek to the last frame (every frame runs)", &seek_ms},
        {"one frame back from the last (from a checkpoint)", &step_back_ms},
        {"from frame 0 to the last again (from a checkpoint)", &again_ms}};
    for (const auto& [what, all] : kinds)
        for (const auto& [label, ms] : *all) {
            const double median = median_of(ms);
            std::printf("five-minute replay, %s, %s / one frame at the normal speed: %.2f (target "
                        "< 1; median %.1f ms, a frame %.1f ms)\n",
                        label.c_str(), what, median / frame_ms, median, frame_ms);
        }
    benchmark::Shutdown();
    return 0;
}
