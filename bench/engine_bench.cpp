// Engine throughput: whole autopilot games run headless, exactly as
// `quilvarendos S --headless` runs them, over a fixed set of seeds. Reports
// frames per second; the traced variant writes the full trace to /dev/null.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/run.h"

namespace {

constexpr uint32_t SEEDS[] = {1, 2, 3, 4, 5, 6, 7, 8};

// Plays one whole game; returns the frames it ran.
uint64_t play_game(qv::Mode mode, uint32_t seed, bool trace) {
    qv::Options opts;
    opts.autopilot = true;
    opts.headless = true;
    opts.mode = mode;
    opts.mode_given = true;
    opts.seed = seed;
    if (trace) opts.trace_path = "/dev/null";
    qv::NativeRun r;
    qv::Outcome out;
    if (!qv::prepare_run(r, opts, out) || !qv::start_run(r, qv::DisplayFacts{}, out)) {
        std::fprintf(stderr, "engine_bench: the game did not start\n");
        std::exit(1);
    }
    while (!qv::driver_done(r.driver))
        qv::driver_step(r.driver);
    const uint64_t frames = r.driver.game->frame;
    qv::finish_run(r, out);
    return frames;
}

void BM_AutopilotGames(benchmark::State& state) {
    const qv::Mode mode{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    const bool trace = state.range(2) != 0;
    uint64_t frames = 0;
    uint64_t games = 0;
    for (auto _ : state) {
        for (uint32_t seed : SEEDS) {
            frames += play_game(mode, seed, trace);
            ++games;
        }
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["frames_per_game"] =
        static_cast<double>(frames) / static_cast<double>(games ? games : 1);
    state.SetLabel(std::to_string(mode.width) + "x" + std::to_string(mode.height) +
                   (trace ? " trace" : " no trace"));
}

} // namespace

BENCHMARK(BM_AutopilotGames)
    ->ArgNames({"w", "h", "trace"})
    ->Args({640, 200, 0})
    ->Args({640, 480, 0})
    ->Args({640, 200, 1})
    ->Args({640, 480, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

BENCHMARK_MAIN();
