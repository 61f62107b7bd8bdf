// What the run driver costs: whole autopilot games headless through the
// native run (options, driver, no outputs), exactly as `quilvarendos S
// --headless` plays them, beside the same games stepped on the game alone;
// and what the checked runs cost beside that plain play: the same games
// recorded (`--record`), replayed with every frame checked (`--replay`) and
// traced (`--trace /dev/null`), and five-minute games (3,600 frames at the
// normal speed) proved as the list of best games proves them.
// The ratios are printed after the table, of the medians of interleaved
// rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/best_games.h"
#include "game/game.h"
#include "platform/native/run.h"
#include "ratio_reporter.h"

namespace {

// Plays the same seeded autopilot games by two routes, stepping the game directly or going through
// the run driver, and compares their frame rates. Both routes return the frames they played, which
// one shared benchmark template turns into a rate. Its label is the key under which the reporter
// collects the rates for the closing ratio.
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

// Where the recordings go, made at start-up and removed at the end.
std::filesystem::path bench_dir;

std::string recording_of(uint32_t seed) {
    return (bench_dir / ("seed" + std::to_string(seed) + ".rep")).string();
}

enum class Check { none, record, replay, trace };

uint64_t run_through_driver(uint32_t seed, Check check) {
    qv::Options opts;
    opts.autopilot = true;
    opts.headless = true;
    opts.mode = MODE;
    opts.mode_given = true;
    opts.seed = seed;
    if (check == Check::record) opts.record_path = recording_of(seed) + ".new";
    if (check == Check::trace) opts.trace_path = "/dev/null";
    if (check == Check::replay) {
        opts = qv::Options{};
        opts.headless = true;
        opts.replay_path = recording_of(seed);
    }
    qv::NativeRun r;
    qv::Outcome out;
    if (!qv::prepare_run(r, opts, out) || !qv::start_run(r, qv::DisplayFacts{}, out)) {
        for (const std::string& e : out.errors)
            std::fprintf(stderr, "driver_bench: %s\n", e.c_str());
        std::exit(1);
    }
    while (!qv::driver_done(r.driver))
        qv::driver_step(r.driver);
    const uint64_t frames = r.driver.game->frame;
    qv::finish_run(r, out);
    if (check == Check::replay && out.summary.find("replay=ok") == std::string::npos) {
        std::fprintf(stderr, "driver_bench: the replay failed: %s\n", out.summary.c_str());
        std::exit(1);
    }
    return frames;
}

uint64_t through_driver(uint32_t seed) {
    return run_through_driver(seed, Check::none);
}
uint64_t recorded(uint32_t seed) {
    return run_through_driver(seed, Check::record);
}
uint64_t replayed(uint32_t seed) {
    return run_through_driver(seed, Check::replay);
}
uint64_t traced(uint32_t seed) {
    return run_through_driver(seed, Check::trace);
}

// Five minutes at the normal speed.
constexpr uint64_t PROOF_FRAMES = 3600;

// The seeds' games recorded for --replay, and their first PROOF_FRAMES
// frames as kept games (a game the autopilot loses sooner is shorter: the
// proofs per second are counted as frames proved / PROOF_FRAMES).
std::vector<std::string> proof_texts;

void record_games() {
    bench_dir = std::filesystem::temp_directory_path() /
                ("qv_driver_bench." + std::to_string(static_cast<unsigned long>(std::rand())));
    std::filesystem::create_directories(bench_dir);
    for (uint32_t seed : SEEDS) {
        qv::Options opts;
        opts.autopilot = true;
        opts.headless = true;
        opts.mode = MODE;
        opts.mode_given = true;
        opts.seed = seed;
        opts.record_path = recording_of(seed);
        for (int kept = 0; kept < 2; ++kept) {
            qv::NativeRun r;
            qv::Outcome out;
            if (!qv::prepare_run(r, opts, out) || !qv::start_run(r, qv::DisplayFacts{}, out))
                std::exit(1);
            while (!qv::driver_done(r.driver))
                qv::driver_step(r.driver);
            qv::finish_run(r, out);
            if (kept == 1) {
                std::ifstream in(*opts.record_path);
                std::ostringstream text;
                text << in.rdbuf();
                proof_texts.push_back(text.str());
            }
            opts.frames = PROOF_FRAMES;
            opts.record_path = recording_of(seed) + ".kept";
        }
    }
}

uint64_t proved(uint32_t seed) {
    const qv::ProvenGame p = qv::prove_game(proof_texts[seed - SEEDS[0]]);
    if (!p.verified || p.frames == 0 || p.frames > PROOF_FRAMES) {
        std::fprintf(stderr, "driver_bench: a kept game did not prove (%s, %llu frames)\n",
                     p.problem.c_str(), static_cast<unsigned long long>(p.frames));
        std::exit(1);
    }
    return p.frames;
}

// One iteration plays all eight seeds, set-up included. The frame total is divided by the measured
// time: 12,000 frames in 0.5 s give 24,000 per second.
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

// Each in every round, interleaved; the labels name them in the ratios.
const struct {
    const char* name;
    void (*games)(benchmark::State&, const char*);
    const char* label;
} BENCHES[] = {
    {"BM_GameAlone", BM_Games<game_alone>, "the game alone"},
    {"BM_ThroughDriver", BM_Games<through_driver>, "through the driver"},
    {"BM_Recorded", BM_Games<recorded>, "--record"},
    {"BM_Replayed", BM_Games<replayed>, "--replay"},
    {"BM_Traced", BM_Games<traced>, "--trace /dev/null"},
    {"BM_Proved", BM_Games<proved>, "kept games proved"},
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    record_games();
    for (int round = 0; round < ROUNDS; ++round) {
        for (const auto& b : BENCHES)
            benchmark::RegisterBenchmark(b.name, b.games, b.label)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.3);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    print_ratio(reporter, "headless run through the driver / the game alone, 640x480",
                "through the driver", "the game alone", ">= 0.95");
    print_ratio(reporter, "--record / plain play, 640x480", "--record", "through the driver",
                ">= 0.25");
    print_ratio(reporter, "--replay / plain play, 640x480", "--replay", "through the driver",
                ">= 0.25");
    print_ratio(reporter, "--trace / plain play, 640x480", "--trace /dev/null",
                "through the driver", ">= 0.1");
    const double proofs = reporter.median("kept games proved") / PROOF_FRAMES;
    if (proofs > 0)
        std::printf("five-minute games (%llu frames) proved per second, one core: %.0f (target "
                    ">= 100)\n",
                    static_cast<unsigned long long>(PROOF_FRAMES), proofs);
    benchmark::Shutdown();
    std::filesystem::remove_all(bench_dir);
    return 0;
}
