// What the run driver costs: whole autopilot games headless through the
// native run (options, driver, no outputs), exactly as `quilvarendos S
// --headless` plays them, beside the same games stepped on the game alone.
// The ratio is printed after the table, of the medians of interleaved rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/native/run.h"
#include "ratio_reporter.h"

namespace {

constexpr uint32_t SEEDS[] = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr qv::Mode MODE = {640, 480};
constexpr int ROUNDS = 5;

uint64_t game_alone(uint32_t seed) {
    auto g = std::make_unique<qv::Game>();
    g->dev.display = MODE;
    qv::StartOptions so;
    so.seed = seed;
    so.autopilot = true;
    if (!qv::start_game(*g, so).ok) std::exit(1);
    while (qv::step_game(*g) == qv::GameEnd::none) {
    }
    return g->frame;
}

uint64_t through_driver(uint32_t seed) {
    qv::Options opts;
    opts.autopilot = true;
    opts.headless = true;
    opts.mode = MODE;
    opts.mode_given = true;
    opts.seed = seed;
    qv::NativeRun r;
    qv::Outcome out;
    if (!qv::prepare_run(r, opts, out) || !qv::start_run(r, qv::DisplayFacts{}, out)) std::exit(1);
    while (!qv::driver_done(r.driver))
        qv::driver_step(r.driver);
    const uint64_t frames = r.driver.game->frame;
    qv::finish_run(r, out);
    return frames;
}

template <uint64_t (*Play)(uint32_t)>
void BM_Games(benchmark::State& state, const char* what) {
    uint64_t frames = 0;
    for (auto _ : state)
        for (uint32_t seed : SEEDS)
            frames += Play(seed);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.SetLabel(what);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (int round = 0; round < ROUNDS; ++round) {
        benchmark::RegisterBenchmark("BM_GameAlone", BM_Games<game_alone>, "the game alone")
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
        benchmark::RegisterBenchmark("BM_ThroughDriver", BM_Games<through_driver>,
                                     "through the driver")
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    print_ratio(reporter, "headless run through the driver / the game alone, 640x480",
                "through the driver", "the game alone", ">= 0.95");
    benchmark::Shutdown();
    return 0;
}
