// The world board's verification: how many five-minute games (3600 frames at
// the normal speed) one core proves a second, the proof alone and the whole
// submission (name, proof, hash, SQLite insert with a full sync).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "board/database.h"
#include "board/games.h"
#include "board/store.h"
#include "driver/best_games.h"

namespace {

const std::string& five_minute_game() {
    static const std::string text = [] {
        const std::string path =
            (std::filesystem::temp_directory_path() / "qv_board_bench.qvr").string();
        // The autopilot's game of seed 1 lasts longer than five minutes; its
        // proof costs what a player's does (the autopilot's aim is replayed too).
        const std::string cmd = std::string(QV_BINARY) +
                                " S --headless --seed 1 --speed normal --frames 3600 --record " +
                                path + " >/dev/null";
        if (std::system(cmd.c_str()) != 0) std::exit(1);
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        std::filesystem::remove(path);
        return s.str();
    }();
    return text;
}

void BM_ProveFiveMinuteGame(benchmark::State& state) {
    const std::string& game = five_minute_game();
    for (auto _ : state) {
        const qv::ProvenGame p = qv::prove_game(game);
        if (!p.verified || p.frames != 3600) state.SkipWithError("the game did not prove");
        benchmark::DoNotOptimize(p.score);
    }
    state.counters["games_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProveFiveMinuteGame)->Unit(benchmark::kMillisecond);

void BM_SubmitFiveMinuteGame(benchmark::State& state) {
    const std::string& game = five_minute_game();
    const std::string dir =
        (std::filesystem::temp_directory_path() / "qv_board_bench_data").string();
    std::filesystem::remove_all(dir);
    std::string error;
    auto db = qv::board::open_sqlite(dir, 1, error);
    if (!db) {
        state.SkipWithError(error.c_str());
        return;
    }
    qv::board::Store store(*db);
    store.create_tables();
    qv::board::Rules rules;
    rules.secret = store.secret("");
    for (auto _ : state) {
        // The same game each time: proved each time, kept once.
        const qv::board::Answer a =
            qv::board::submit_game(store, rules, game, "bench", std::nullopt, 0);
        if (a.status != 201 && a.status != 200) state.SkipWithError(a.json.c_str());
    }
    state.counters["games_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    db.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SubmitFiveMinuteGame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
