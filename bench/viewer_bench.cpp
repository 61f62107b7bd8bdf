// What a seek costs the replay viewer: a five-minute game (3,600 frames at
// the normal speed's 12 frames a second, the autopilot playing), watched from
// frame 0 and sought to its last frame, every check run on the way. A seek
// back plays the replay again from its start, so this is also the cost of
// the slowest seek of all, one frame back from the end. Printed after the
// table as a ratio of one frame's time at the normal speed: below 1, the
// viewer shows the frame sought before the next one is due.
#include <benchmark/benchmark.h>

#include <algorithm>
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

std::map<std::string, std::vector<double>> seek_ms; // by mode, every round's

void BM_SeekToLast(benchmark::State& state, qv::Mode mode) {
    const std::string text = five_minute_replay(mode);
    qv::Viewer v;
    std::string error;
    const qv::ReplayLinesOpener open = [&](std::string&) -> std::unique_ptr<qv::LineSource> {
        return std::make_unique<qv::StringLineSource>(text);
    };
    if (!qv::viewer_open(v, open, qv::DisplayFacts{}, error)) std::exit(1);
    for (auto _ : state) {
        if (!qv::viewer_seek(v, 0) || !qv::viewer_seek(v, v.last_frame)) std::exit(1);
        benchmark::DoNotOptimize(v.driver->game->dev.pixels.data());
    }
    const std::string label = std::to_string(mode.width) + "x" + std::to_string(mode.height);
    state.SetLabel(label);
    state.counters["seek_ms"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 1000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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
    for (auto& [label, ms] : seek_ms) {
        std::sort(ms.begin(), ms.end());
        const double median =
            ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
        std::printf("seek to the last frame of a five-minute replay, %s / one frame at the normal "
                    "speed: %.2f (target < 1; median %.1f ms, a frame %.1f ms)\n",
                    label.c_str(), median / frame_ms, median, frame_ms);
    }
    benchmark::Shutdown();
    return 0;
}
