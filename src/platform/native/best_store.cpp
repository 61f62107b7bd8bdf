#include "platform/native/best_store.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <tuple>

#include "driver/numbers.h"
#include "platform/native/files.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

constexpr size_t MAX_KEPT_FILE_BYTES = 64u * 1024u * 1024u;

// What a name claims: DATE-TIME-MODE-KIND-SCORE.qvr.
struct Claim {
    bool ok = false;
    std::string date;
    std::string mode;
    std::string kind;
    int32_t score = 0;
};

Claim claim_of(const std::string& name) {
    Claim c;
    if (name.size() < 5 || name.substr(name.size() - 4) != ".qvr") return c;
    std::vector<std::string> parts;
    size_t start = 0;
    const std::string stem = name.substr(0, name.size() - 4);
    for (size_t dash; (dash = stem.find('-', start)) != std::string::npos; start = dash + 1)
        parts.push_back(stem.substr(start, dash - start));
    parts.push_back(stem.substr(start));
    if (parts.size() != 5 || parts[0].size() != 8 || parts[1].size() != 6) return c;
    uint64_t score = 0;
    if (!parse_decimal(parts[4], INT32_MAX, score)) return c;
    c.date = parts[0].substr(0, 4) + "-" + parts[0].substr(4, 2) + "-" + parts[0].substr(6, 2) +
             " " + parts[1].substr(0, 2) + ":" + parts[1].substr(2, 2);
    c.mode = parts[2];
    c.kind = parts[3];
    c.score = static_cast<int32_t>(score);
    c.ok = true;
    return c;
}

StoredGame prove_entry(const std::string& dir, const std::string& name) {
    StoredGame g;
    g.name = name;
    const Claim claim = claim_of(name);
    std::string text, error;
    if (!claim.ok) {
        g.proof.problem = "not a name this game gives its entries";
    } else if (!read_bounded_file(dir + "/" + name, MAX_KEPT_FILE_BYTES, "kept game", text,
                                  error)) {
        g.proof.problem = error;
    } else {
        g.date = claim.date;
        g.proof = prove_game(text);
        check_claim({claim.mode, claim.kind, claim.score}, g.proof);
    }
    return g;
}

auto rank_key(const StoredGame& g) {
    return std::make_tuple(!g.counts, g.proof.mode.width, g.proof.mode.height,
                           g.proof.kind == GameKind::autopilot, -g.proof.score, g.name);
}

} // namespace

std::string best_games_dir() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data == '/') return std::string(data) + "/quilvarendos/best";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/quilvarendos/best";
    return {};
}

std::vector<StoredGame> read_best_games(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".qvr")
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<StoredGame> games(names.size());
    // Each entry is a whole game played again: spread them over the cores.
    const size_t workers =
        std::max<size_t>(1, std::min<size_t>(names.size(), std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (size_t w = 0; w < workers; ++w)
        pool.emplace_back([&, w] {
            for (size_t i = w; i < names.size(); i += workers)
                games[i] = prove_entry(dir, names[i]);
        });
    for (std::thread& t : pool)
        t.join();
    // The best BEST_GAMES_KEPT verified games of each mode and kind count.
    std::vector<const ProvenGame*> proofs;
    proofs.reserve(games.size());
    for (const StoredGame& g : games)
        proofs.push_back(&g.proof);
    const std::vector<bool> counts = games_that_count(proofs);
    for (size_t i = 0; i < games.size(); ++i)
        games[i].counts = counts[i];
    std::sort(games.begin(), games.end(),
              [](const StoredGame& a, const StoredGame& b) { return rank_key(a) < rank_key(b); });
    return games;
}

bool keep_if_best(const std::string& dir, const std::string& replay_text, const std::tm& when,
                  std::string& kept, std::string& error) {
    kept.clear();
    const ProvenGame p = prove_game(replay_text);
    if (!p.verified) return true; // nothing to keep: the game did not end
    const std::vector<StoredGame> games = read_best_games(dir);
    std::vector<int32_t> scores;
    for (const StoredGame& g : games)
        if (g.counts && g.proof.mode.width == p.mode.width &&
            g.proof.mode.height == p.mode.height && g.proof.kind == p.kind)
            scores.push_back(g.proof.score);
    if (!enters_best(p.score, scores)) return true;
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::string name;
    const fs::path folder(dir);
    for (int later = 0; name.empty() || fs::exists(folder / name); ++later) {
        // Two games kept in one second: the second one a second later.
        std::tm t = when;
        t.tm_sec += later;
        std::mktime(&t);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &t);
        name = std::string(stamp) + "-" + mode_text(p.mode) + "-" + game_kind_name(p.kind) + "-" +
               std::to_string(p.score) + ".qvr";
    }
    auto out = FileOutput::create(dir + "/" + name, error);
    if (!out) return false;
    out->write(replay_text);
    if (!out->commit(error)) return false;
    kept = name;
    // The game it pushed out of the list.
    if (static_cast<int>(scores.size()) >= BEST_GAMES_KEPT) {
        for (auto it = games.rbegin(); it != games.rend(); ++it) {
            if (it->counts && it->proof.mode.width == p.mode.width &&
                it->proof.mode.height == p.mode.height && it->proof.kind == p.kind) {
                fs::remove(dir + "/" + it->name, ec);
                break;
            }
        }
    }
    return true;
}

std::string format_best_games(const std::vector<StoredGame>& games) {
    std::string out;
    std::string heading;
    int number = 0;
    for (const StoredGame& g : games) {
        ++number;
        std::string h = !g.counts ? "not counted"
                                  : mode_text(g.proof.mode) + (g.proof.kind == GameKind::autopilot
                                                                   ? ", the autopilot's games"
                                                                   : ", your games");
        if (h != heading) {
            out += (out.empty() ? "" : "\n") + h + ":\n";
            heading = h;
        }
        out += "  " + std::to_string(number) + ". ";
        if (g.counts) {
            out += std::to_string(g.proof.score) + "  level " + std::to_string(g.proof.level) +
                   "  " + g.date;
            if (g.proof.takeover_frame > 0)
                out += "  (taken over from the autopilot at frame " +
                       std::to_string(g.proof.takeover_frame) + ")";
            out += "  " + g.name + "\n";
        } else {
            out += g.name + ": " +
                   (g.proof.verified ? "pushed out by ten better games"
                                     : "not verified: " + g.proof.problem) +
                   "\n";
        }
    }
    if (out.empty()) out = "No games kept yet.\n";
    return out;
}

std::string find_best_game(const std::string& dir, const std::string& which) {
    if (dir.empty()) return {};
    uint64_t n = 0;
    if (parse_decimal(which, UINT32_MAX, n)) {
        const std::vector<StoredGame> games = read_best_games(dir);
        if (n >= 1 && n <= games.size()) return dir + "/" + games[n - 1].name;
        return {};
    }
    if (which.find('/') == std::string::npos && fs::is_regular_file(dir + "/" + which))
        return dir + "/" + which;
    return {};
}

} // namespace qv
