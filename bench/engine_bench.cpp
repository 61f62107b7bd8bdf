// Engine throughput beside its floors, all in one run:
//  - whole autopilot games headless, exactly as `quilvarendos S --headless`
//    plays them, over a fixed set of seeds (frames per second);
//  - the pixel-replay floor: the very same pixel writes of those games,
//    recorded once and replayed into a framebuffer, which is all the drawing
//    any engine has to do;
//  - the same games traced (the full trace line every frame, written to
//    /dev/null), once with the whole screen's CRC by libdeflate and once
//    with the table-driven CRC that traces used before;
//  - the same games with the screen's kept CRC asked for every frame, as
//    checked runs ask for it, natively and by table look-ups only (as the
//    WebAssembly build works it out).
// After the table the goals are printed as ratios beside their targets.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/trace.h"
#include "game/game.h"
#include "game/startup.h"
#include "gfx/crc.h"
#include "ratio_reporter.h"

namespace {

constexpr uint32_t SEEDS[] = {1, 2, 3, 4, 5, 6, 7, 8};

qv::Mode mode_of(const benchmark::State& state) {
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

std::string mode_name(qv::Mode m) {
    return std::to_string(m.width) + "x" + std::to_string(m.height);
}

void start(qv::Game& g, qv::Mode mode, uint32_t seed) {
    g.dev.display = mode;
    qv::StartOptions so;
    so.seed = seed;
    so.autopilot = true;
    if (!qv::start_game(g, so).ok) {
        std::fprintf(stderr, "engine_bench: the game did not start\n");
        std::exit(1);
    }
}

// Plays one whole game; returns the frames it ran.
uint64_t play_game(qv::Mode mode, uint32_t seed) {
    auto g = std::make_unique<qv::Game>();
    start(*g, mode, seed);
    while (qv::step_game(*g) == qv::GameEnd::none) {
    }
    return g->frame;
}

void set_rate(benchmark::State& state, uint64_t frames, qv::Mode mode, const char* what) {
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.SetLabel(mode_name(mode) + " " + what);
}

void BM_Engine(benchmark::State& state) {
    const qv::Mode mode = mode_of(state);
    uint64_t frames = 0;
    for (auto _ : state)
        for (uint32_t seed : SEEDS)
            frames += play_game(mode, seed);
    set_rate(state, frames, mode, "engine");
}

// Every pixel write of one game, in order, and how many frames it ran.
struct RecordedGame {
    std::vector<uint32_t> writes; // framebuffer index * 16 + colour
    uint64_t frames = 0;
};

const std::vector<RecordedGame>& recorded_games(qv::Mode mode) {
    static std::map<std::pair<int, int>, std::vector<RecordedGame>> cache;
    std::vector<RecordedGame>& games = cache[{mode.width, mode.height}];
    if (!games.empty()) return games;
    for (uint32_t seed : SEEDS) {
        RecordedGame rec;
        auto g = std::make_unique<qv::Game>();
        g->dev.write_log = &rec.writes;
        start(*g, mode, seed);
        while (qv::step_game(*g) == qv::GameEnd::none) {
        }
        if (rec.writes.size() != g->dev.pixels_written) {
            std::fprintf(stderr, "engine_bench: %zu writes logged, %llu made\n", rec.writes.size(),
                         static_cast<unsigned long long>(g->dev.pixels_written));
            std::exit(1);
        }
        rec.frames = g->frame;
        games.push_back(std::move(rec));
    }
    return games;
}

void BM_PixelReplayFloor(benchmark::State& state) {
    const qv::Mode mode = mode_of(state);
    const std::vector<RecordedGame>& games = recorded_games(mode);
    std::vector<uint8_t> screen(static_cast<size_t>(mode.width) * static_cast<size_t>(mode.height));
    uint64_t frames = 0;
    for (auto _ : state)
        for (const RecordedGame& rec : games) {
            std::fill(screen.begin(), screen.end(), uint8_t{0}); // a new game's blank screen
            for (const uint32_t w : rec.writes)
                screen[w >> 4] = static_cast<uint8_t>(w & 0x0Fu);
            benchmark::DoNotOptimize(screen.data());
            benchmark::ClobberMemory();
            frames += rec.frames;
        }
    set_rate(state, frames, mode, "pixel-replay floor");
}

// One whole game traced as `--trace` traces it, with the given screen CRC.
template <uint32_t (*Crc)(const uint8_t*, size_t, uint32_t)>
uint64_t play_traced_game(qv::Mode mode, uint32_t seed, std::FILE* out, std::string& line) {
    auto g = std::make_unique<qv::Game>();
    g->rng.logging = true;
    start(*g, mode, seed);
    const auto write_frame = [&](const char* end) {
        const std::vector<uint8_t>& px = g->dev.pixels;
        qv::trace_frame(line, *g, nullptr, 0, end, Crc(px.data(), px.size(), 0));
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), out);
        qv::clear_random_log(g->rng);
    };
    qv::trace_header(line, *g, true);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
    write_frame(nullptr);
    qv::GameEnd end = qv::GameEnd::none;
    while (end == qv::GameEnd::none) {
        end = qv::step_game(*g);
        write_frame(end == qv::GameEnd::none ? nullptr : qv::run_end_word(qv::run_end_of(end)));
    }
    return g->frame;
}

template <uint32_t (*Crc)(const uint8_t*, size_t, uint32_t)>
void BM_Traced(benchmark::State& state, const char* what) {
    const qv::Mode mode = mode_of(state);
    std::FILE* out = std::fopen("/dev/null", "w");
    if (!out) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    std::string line;
    uint64_t frames = 0;
    for (auto _ : state)
        for (uint32_t seed : SEEDS)
            frames += play_traced_game<Crc>(mode, seed, out, line);
    std::fclose(out);
    set_rate(state, frames, mode, what);
}

void BM_TracedLibdeflateCrc(benchmark::State& state) {
    BM_Traced<qv::crc32_bytes>(state, "traced, libdeflate CRC");
}
void BM_TracedTableCrc(benchmark::State& state) {
    BM_Traced<qv::crc32_portable>(state, "traced, table CRC");
}

// Whole games with the kept screen CRC every frame.
template <uint32_t (*Crc)(const qv::Device&)>
void BM_KeptCrc(benchmark::State& state, const char* what) {
    const qv::Mode mode = mode_of(state);
    uint64_t frames = 0;
    uint32_t all = 0;
    for (auto _ : state)
        for (uint32_t seed : SEEDS) {
            auto g = std::make_unique<qv::Game>();
            start(*g, mode, seed);
            all ^= Crc(g->dev);
            while (qv::step_game(*g) == qv::GameEnd::none)
                all ^= Crc(g->dev);
            frames += g->frame;
        }
    benchmark::DoNotOptimize(all);
    set_rate(state, frames, mode, what);
}

void BM_KeptCrcNative(benchmark::State& state) {
    BM_KeptCrc<qv::screen_crc>(state, "kept CRC, native");
}
void BM_KeptCrcPortable(benchmark::State& state) {
    BM_KeptCrc<qv::screen_crc_portable>(state, "kept CRC, portable");
}

constexpr int ROUNDS = 5; // each case runs this often, the cases taking turns

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Registered round by round, so that a busy moment of the machine falls
    // on both sides of a ratio alike; each ratio is taken of the medians.
    const qv::Mode modes[] = {{640, 480}, {640, 200}, {1024, 768}};
    for (int round = 0; round < ROUNDS; ++round) {
        for (const qv::Mode m : modes) {
            benchmark::RegisterBenchmark("BM_Engine", BM_Engine)
                ->Args({m.width, m.height})
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.3);
            benchmark::RegisterBenchmark("BM_PixelReplayFloor", BM_PixelReplayFloor)
                ->Args({m.width, m.height})
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.3);
        }
        benchmark::RegisterBenchmark("BM_TracedLibdeflateCrc", BM_TracedLibdeflateCrc)
            ->Args({640, 480})
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
        benchmark::RegisterBenchmark("BM_TracedTableCrc", BM_TracedTableCrc)
            ->Args({640, 480})
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
        benchmark::RegisterBenchmark("BM_KeptCrcNative", BM_KeptCrcNative)
            ->Args({640, 480})
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
        benchmark::RegisterBenchmark("BM_KeptCrcPortable", BM_KeptCrcPortable)
            ->Args({640, 480})
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const qv::Mode m : modes) {
        const std::string name = mode_name(m);
        print_ratio(reporter, "engine / pixel-replay floor, " + name, name + " engine",
                    name + " pixel-replay floor", ">= 0.5");
    }
    print_ratio(reporter, "traced frames/s, libdeflate CRC / table CRC, 640x480",
                "640x480 traced, libdeflate CRC", "640x480 traced, table CRC", ">= 4");
    print_ratio(reporter, "games with the kept CRC every frame / the game alone, native, 640x480",
                "640x480 kept CRC, native", "640x480 engine", "none");
    print_ratio(reporter,
                "games with the kept CRC every frame / the game alone, portable (as in the "
                "page), 640x480",
                "640x480 kept CRC, portable", "640x480 engine", "none");
    benchmark::Shutdown();
    return 0;
}
