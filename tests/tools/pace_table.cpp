// qv_pace_table: how far the simulated player gets at each pace and screen
// mode. Plays --seeds games per pace and mode (threads share the work) and
// prints markdown tables: per pace and mode, then per pace over all modes,
// and which paces fit the rule for the default (a player like this usually
// clears level 1 and sometimes reaches level 6).
//
//   qv_pace_table [--seeds N] [--cap-s S] [--threads T] [--fps 15,20,...]
//                 [--modes 640x200,...]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "driver/speeds.h"
#include "sim_player.h"

namespace {

using qv::Mode;
using qv::sim::GameResult;

// Defaults hold for every option not given on the command line. A thread count of 0 or less means
// one thread per hardware thread, decided in main.
struct Config {
    int seeds = 50;
    double cap_s = 600.0;
    int threads = 0;
    std::vector<int> fps = {8, 10, 12, 15, 20, 24, 30, 40, 60};
    std::vector<Mode> modes{std::begin(qv::SUPPORTED_MODES), std::end(qv::SUPPORTED_MODES)};
    qv::sim::PlayerTraits traits{};
};

// A share above this counts as "usually", one at least this as "sometimes".
constexpr double USUALLY = 0.5;
constexpr double SOMETIMES = 0.05;

// Cuts at commas and drops empty pieces, so "15,,20," gives "15" and "20" and an empty string
// gives no pieces. When no comma is left, end is the text's size, and start then moves one past
// it, which ends the loop.
std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= s.size()) {
        const size_t comma = s.find(',', start);
        const size_t end = comma == std::string::npos ? s.size() : comma;
        if (end > start) out.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Options come strictly in pairs of name and value, so a lone or unknown option returns false and
// main prints the usage. Text that isn't a number turns into 0 through atoi or atof; for seeds,
// cap and paces the range test at the end then rejects it.
bool parse_args(int argc, char** argv, Config& c) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        if (a == "--seeds") {
            c.seeds = std::atoi(v.c_str());
        } else if (a == "--cap-s") {
            c.cap_s = std::atof(v.c_str());
        } else if (a == "--threads") {
            c.threads = std::atoi(v.c_str());
        } else if (a == "--reaction-ms") {
            c.traits.reaction_ms = std::atof(v.c_str());
        } else if (a == "--presses") {
            c.traits.presses_per_s = std::atof(v.c_str());
        } else if (a == "--shots") {
            c.traits.shots_per_s = std::atof(v.c_str());
        } else if (a == "--aim-error") {
            c.traits.aim_error_px = std::atof(v.c_str());
        } else if (a == "--fps") {
            // The given list replaces the defaults instead of adding to them. If it holds no
            // entries, the list stays empty and the final test fails.
            c.fps.clear();
            for (const auto& f : split(v))
                c.fps.push_back(std::atoi(f.c_str()));
        } else if (a == "--modes") {
            c.modes.clear();
            for (const auto& m : split(v)) {
                Mode mode;
                std::string error;
                if (!qv::parse_mode(m, mode, error)) return false;
                c.modes.push_back(mode);
            }
        } else {
            return false;
        }
    }
    // all_of is true for an empty list, hence the separate empty test below. Later code relies on
    // these bounds: median needs at least one game, and main uses pace 0 to mean that none fits.
    const bool fps_ok = std::all_of(c.fps.begin(), c.fps.end(), [](int f) { return f > 0; });
    return c.seeds > 0 && c.cap_s > 0 && fps_ok && !c.fps.empty() && !c.modes.empty();
}

struct Summary {
    double median_level = 0, median_s = 0;
    int max_level = 0;
    double clears_1 = 0, reaches_6 = 0, wins = 0, capped = 0;
};

// Takes a copy because it sorts. The list must not be empty: with n = 0 the even branch would read
// v[-1]. For an even count it averages the middle pair, so 1, 2, 4, 6 gives 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// The share fields first count games, each comparison adding 0 or 1, and are divided by the number
// of games at the end. Reaching level 2 is what counts as clearing level 1. Needs at least one
// game.
Summary summarize(const std::vector<GameResult>& games) {
    Summary s;
    std::vector<double> levels, lengths;
    for (const GameResult& r : games) {
        levels.push_back(r.level_reached);
        lengths.push_back(r.seconds);
        s.max_level = std::max(s.max_level, r.level_reached);
        s.clears_1 += r.level_reached >= 2;
        s.reaches_6 += r.level_reached >= 6;
        s.wins += r.won;
        s.capped += r.capped;
    }
    const double n = static_cast<double>(games.size());
    s.median_level = median(levels);
    s.median_s = median(lengths);
    s.clears_1 /= n;
    s.reaches_6 /= n;
    s.wins /= n;
    s.capped /= n;
    return s;
}

// Levels are whole numbers, so their median is whole or ends in .5: 3 prints as "3" and 2.5 as
// "2.5".
std::string level_text(double v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, v == static_cast<int>(v) ? "%.0f" : "%.1f", v);
    return buf;
}

// Rounds for display only. A share of 0.502 prints as 50% but still passes the "more than USUALLY"
// test, which uses the unrounded value.
std::string percent(double share) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.0f%%", share * 100.0);
    return buf;
}

void print_row(const std::string& fps, const std::string& mode, const Summary& s) {
    std::printf("| %s | %s | %s | %d | %s | %s | %s | %s | %.1f |\n", fps.c_str(), mode.c_str(),
                level_text(s.median_level).c_str(), s.max_level, percent(s.clears_1).c_str(),
                percent(s.reaches_6).c_str(), percent(s.wins).c_str(), percent(s.capped).c_str(),
                s.median_s);
}

void print_header(const char* mode_title) {
    std::printf("| fps | %s | median level | max level | clears level 1 | reaches level 6 | "
                "wins | at the cap | median game (s) |\n",
                mode_title);
    std::printf("|---:|---|---:|---:|---:|---:|---:|---:|---:|\n");
}

std::string mode_name(Mode m) {
    return std::to_string(m.width) + "x" + std::to_string(m.height);
}

std::string speed_label(int fps) {
    for (const auto& s : qv::NAMED_SPEEDS)
        if (s.fps == fps) return std::to_string(fps) + " (" + std::string(s.name) + ")";
    return std::to_string(fps);
}

} // namespace

int main(int argc, char** argv) {
    Config c;
    if (!parse_args(argc, argv, c)) {
        std::fprintf(stderr, "usage: qv_pace_table [--seeds N] [--cap-s S] [--threads T] "
                             "[--fps 15,20,...] [--modes 640x200,...]\n");
        return 2;
    }
    const size_t n_modes = c.modes.size(), n_seeds = static_cast<size_t>(c.seeds);
    const size_t jobs = c.fps.size() * n_modes * n_seeds;
    // Sized in full before the threads start, so each job writes its own element and no lock is
    // needed.
    std::vector<GameResult> results(jobs);
    std::atomic<size_t> next{0};
    const auto t0 = std::chrono::steady_clock::now();
    // The shared counter hands each index to exactly one thread, and a thread stops once it draws
    // one past the end. The seed varies fastest, then the mode, then the pace. With 2 modes and 50
    // seeds, job 170 is pace 170/100 = 1, mode (170/50) % 2 = 1 and seed 170 % 50 + 1 = 21. The
    // tables below slice the results by this same order.
    auto worker = [&] {
        for (size_t j = next++; j < jobs; j = next++) {
            qv::sim::GameSetup setup;
            setup.fps = c.fps[j / (n_modes * n_seeds)];
            setup.mode = c.modes[(j / n_seeds) % n_modes];
            setup.seed = static_cast<uint32_t>(j % n_seeds) + 1;
            setup.cap_s = c.cap_s;
            setup.traits = c.traits;
            results[j] = qv::sim::play_game(setup);
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; at least one worker must run.
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    const unsigned n_threads = c.threads > 0 ? static_cast<unsigned>(c.threads) : hw;
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < n_threads; ++t)
        pool.emplace_back(worker);
    // The results may be read only after every worker has been joined.
    for (auto& t : pool)
        t.join();
    const double took_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    const qv::sim::PlayerTraits& traits = c.traits;
    std::printf("Simulated player: reaction %.0f ms, at most %.0f presses/s per direction and "
                "%.0f shots/s, aiming error %.0f px (sd, per axis, renewed every %.0f ms), "
                "fires within %.1f turn step of its aim. %d games per row (seeds 1..%d), "
                "at most %.0f s each.\n\n",
                traits.reaction_ms, traits.presses_per_s, traits.shots_per_s, traits.aim_error_px,
                traits.fixation_ms, traits.fire_window_steps, c.seeds, c.seeds, c.cap_s);
    print_header("mode");
    std::vector<Summary> per_fps;
    for (size_t f = 0; f < c.fps.size(); ++f) {
        for (size_t m = 0; m < n_modes; ++m) {
            const auto first = results.begin() + static_cast<long>((f * n_modes + m) * n_seeds);
            const std::vector<GameResult> row(first, first + static_cast<long>(n_seeds));
            print_row(speed_label(c.fps[f]), mode_name(c.modes[m]), summarize(row));
        }
    }
    std::printf("\n");
    print_header("modes");
    std::vector<bool> fits;
    for (size_t f = 0; f < c.fps.size(); ++f) {
        // All modes of one pace lie next to each other, so one slice covers them.
        const auto first = results.begin() + static_cast<long>(f * n_modes * n_seeds);
        const std::vector<GameResult> all(first, first + static_cast<long>(n_modes * n_seeds));
        const Summary s = summarize(all);
        print_row(speed_label(c.fps[f]), "all", s);
        // Level 6 is judged over all modes together, but clearing level 1 must also hold in each
        // mode by itself, so one weak mode rules a pace out.
        bool ok = s.clears_1 > USUALLY && s.reaches_6 >= SOMETIMES;
        for (size_t m = 0; m < n_modes; ++m) {
            const auto mf = first + static_cast<long>(m * n_seeds);
            // The braces build a vector from the iterator pair, holding this mode's games only.
            const Summary ms = summarize({mf, mf + static_cast<long>(n_seeds)});
            ok = ok && ms.clears_1 > USUALLY;
        }
        fits.push_back(ok);
    }
    std::printf("\nFits the rule (clears level 1 in more than %.0f%% of games in every mode, "
                "reaches level 6 in at least %.0f%% over all modes):",
                USUALLY * 100, SOMETIMES * 100);
    int fastest = 0;
    for (size_t f = 0; f < c.fps.size(); ++f)
        if (fits[f]) {
            std::printf(" %d", c.fps[f]);
            fastest = std::max(fastest, c.fps[f]);
        }
    // With fastest at 0 the chosen format has no placeholder, and printf ignores the extra
    // argument.
    std::printf(fastest ? "; the fastest is %d fps.\n" : " none.\n", fastest);
    // Flushed first so the tables come before the timing line when both streams go to the same
    // place. The timing goes to stderr, which keeps it out of redirected tables.
    std::fflush(stdout);
    std::fprintf(stderr, "%zu games in %.1f s on %u threads\n", jobs, took_s, n_threads);
    return 0;
}
