/*
 * Keeps a folder of replay files as a ranked list in which an entry's place comes from its replay,
 * not from its name. A read parses each name into a claim, hashes the file, takes the proof from
 * the cache or plays the replay, checks the claim against it, then works out the standings and
 * sorts. Keeping a game starts from such a read, writes the new file under a free name, and only
 * then removes the entry it displaces. Listing and lookup by number share the sorted order, so an
 * entry's number is its index plus one.
 */
#include "platform/native/best_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <tuple>

#include "driver/numbers.h"
#include "gfx/modes.h"
#include "platform/native/best_proofs.h"
#include "platform/native/files.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

// What a name claims: DATE-TIME-MODE-FPSfps-KIND-SCORE.qvr, or without the
// speed as names were before it.
struct Claim {
    bool ok = false;
    std::string date;
    GameClaim game;
};

// The digits of `s` from `at`, `count` of them, as a number from lo to hi, or -1.
int digits(const std::string& s, size_t at, size_t count, int lo, int hi) {
    int v = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9') return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v < lo || v > hi ? -1 : v;
}

// "YYYYMMDD" and "HHMMSS" as "YYYY-MM-DD HH:MM", or "" when they are no date.
std::string date_of(const std::string& day, const std::string& time) {
    // Seconds may be 60, as in a leap second; they are checked but left out of the result.
    if (day.size() != 8 || time.size() != 6 || digits(day, 0, 4, 0, 9999) < 0 ||
        digits(day, 4, 2, 1, 12) < 0 || digits(day, 6, 2, 1, 31) < 0 ||
        digits(time, 0, 2, 0, 23) < 0 || digits(time, 2, 2, 0, 59) < 0 ||
        digits(time, 4, 2, 0, 60) < 0)
        return {};
    return day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2) + " " +
           time.substr(0, 2) + ":" + time.substr(2, 2);
}

// Splits the stem at its dashes: 20261223-235959-MODE-60fps-player-1200 gives six parts, the speed
// is taken out as 60, and the five left have the same places as in a name without a speed. ok is
// set last, so a claim from an early return must not be used.
Claim claim_of(const std::string& name) {
    Claim c;
    if (name.size() < 5 || name.substr(name.size() - 4) != ".qvr") return c;
    std::vector<std::string> parts;
    size_t start = 0;
    const std::string stem = name.substr(0, name.size() - 4);
    for (size_t dash; (dash = stem.find('-', start)) != std::string::npos; start = dash + 1)
        parts.push_back(stem.substr(start, dash - start));
    parts.push_back(stem.substr(start));
    if (parts.size() == 6) {
        const std::string& speed = parts[3];
        uint64_t fps = 0;
        if (speed.size() < 4 || speed.substr(speed.size() - 3) != "fps" ||
            !parse_decimal(speed.substr(0, speed.size() - 3), 1000, fps))
            return c;
        c.game.fps = static_cast<int>(fps);
        parts.erase(parts.begin() + 3);
    }
    uint64_t score = 0;
    if (parts.size() != 5 || !parse_decimal(parts[4], INT32_MAX, score)) return c;
    c.date = date_of(parts[0], parts[1]);
    if (c.date.empty()) return c;
    c.game.mode = parts[2];
    c.game.kind = parts[3];
    c.game.score = static_cast<int32_t>(score);
    c.ok = true;
    return c;
}

// Proves one entry; a proof the cache did not have, and that proves a game,
// is left in `fresh` (as the replay proves it, whatever the name claims).
StoredGame prove_entry(const std::string& dir, const std::string& name, const ProofCache& cache,
                       std::optional<ProvenGame>& fresh) {
    StoredGame g;
    g.name = name;
    fresh.reset();
    const Claim claim = claim_of(name);
    if (!claim.ok) {
        g.proof.problem = "not a name this game gives its entries";
        return g;
    }
    const std::string path = dir + "/" + name;
    std::string error;
    g.hash = hash_file(path, MAX_KEPT_FILE_BYTES, error);
    if (g.hash.empty()) {
        g.proof.problem = "cannot read it: " + error;
        return g;
    }
    g.date = claim.date;
    if (const auto it = cache.proofs.find(g.hash); it != cache.proofs.end()) {
        g.proof = it->second;
    } else {
        // Read as a stream, as --replay reads: a line at a time with a bound.
        const ReplayLimits limits;
        // Two independent readers of one file: start_proof takes over the second, while the first
        // stays owned here, alive until the proof is done.
        auto first = FileLineSource::open(path, limits.max_line_bytes, error);
        auto again = first ? FileLineSource::open(path, limits.max_line_bytes, error) : nullptr;
        if (!first || !again) {
            g.proof.problem = "cannot read it: " + error;
            return g;
        }
        GameProof proof;
        start_proof(proof, *first, std::move(again));
        continue_proof(proof, UINT64_MAX);
        g.proof = proof.result;
        if (g.proof.verified) fresh = g.proof;
    }
    // Runs after fresh was copied, and for cached proofs too: the same bytes may lie under another
    // name with another claim, so the verdict on this name must stay out of the cache.
    check_claim(claim.game, g.proof);
    return g;
}

// Smaller keys sort first: false before true puts counted entries and the player's games ahead,
// and the negated score puts 500 (-500) before 300 (-300). The name settles ties, since no two
// files in a folder share one.
auto rank_key(const StoredGame& g) {
    return std::make_tuple(!g.counts(), g.proof.mode.width, g.proof.mode.height, g.proof.fps,
                           g.proof.kind == GameKind::autopilot, -g.proof.score, g.name);
}

// The result points into games, so it is good only until games is reordered, resized or destroyed.
std::vector<ListedGame> listed(const std::vector<StoredGame>& games) {
    std::vector<ListedGame> out;
    out.reserve(games.size());
    for (const StoredGame& g : games)
        out.push_back({&g.proof, g.hash});
    return out;
}

// A name shown on a terminal: its control bytes (and anything not ASCII,
// which no name this game gives holds) as '?'.
std::string shown(const std::string& name) {
    std::string s = name;
    for (char& c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F) c = '?';
    }
    return s;
}

std::string entry_name(const std::tm& when, int later, const ProvenGame& p) {
    std::tm t = when;
    t.tm_sec += later;
    // mktime carries the overflow: 20261223-235959 with later = 1 becomes 20261224-000000.
    std::mktime(&t);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &t);
    return std::string(stamp) + "-" + mode_text(p.mode) + "-" + std::to_string(p.fps) + "fps-" +
           game_kind_name(p.kind) + "-" + std::to_string(p.score) + ".qvr";
}

} // namespace

std::string best_games_dir() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative path is passed over in favour of HOME, as if the variable were not set.
    if (data && *data == '/') return std::string(data) + "/quilvarendos/best";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/quilvarendos/best";
    return {};
}

bool read_best_games(const std::string& dir, std::vector<StoredGame>& games, std::string& error) {
    games.clear();
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec == std::errc::no_such_file_or_directory) return true; // nothing kept yet
    // type_ec is separate from ec so that an entry whose type cannot be read is merely skipped,
    // while an error in stepping through the folder ends the loop and fails the read.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code type_ec;
        if (it->path().extension() == ".qvr" && it->is_regular_file(type_ec))
            names.push_back(it->path().filename().string());
    }
    if (ec) {
        error = "cannot read the best games' folder " + dir + ": " + ec.message();
        return false;
    }
    // Directory order is arbitrary. Sorting gives best_standings a stable input, and since
    // well-formed names start with date and time, older entries come first.
    std::sort(names.begin(), names.end());
    // Sized before the threads start, so each one writes only to its own slots and no element
    // moves under them.
    games.resize(names.size());
    ProofCache cache = load_proof_cache(dir);
    std::vector<std::optional<ProvenGame>> fresh(names.size());
    // Each entry not proved before is a whole game played again: spread them
    // over the cores.
    const size_t workers =
        std::max<size_t>(1, std::min<size_t>(names.size(), std::thread::hardware_concurrency()));
    // hardware_concurrency may return 0 and the folder may be empty; one worker remains either
    // way. The threads only read cache, and new proofs are merged after the join.
    std::vector<std::thread> pool;
    for (size_t w = 0; w < workers; ++w)
        pool.emplace_back([&, w] {
            // With 4 workers, worker 1 takes entries 1, 5, 9 and so on, so no entry is taken
            // twice.
            for (size_t i = w; i < names.size(); i += workers)
                games[i] = prove_entry(dir, names[i], cache, fresh[i]);
        });
    for (std::thread& t : pool)
        t.join();
    std::vector<std::string> hashes;
    for (size_t i = 0; i < games.size(); ++i) {
        if (fresh[i]) {
            cache.proofs[games[i].hash] = *fresh[i];
            cache.changed = true;
        }
        if (!games[i].hash.empty()) hashes.push_back(games[i].hash);
    }
    save_proof_cache(dir, cache, hashes);
    const std::vector<BestStanding> standings = best_standings(listed(games));
    for (size_t i = 0; i < games.size(); ++i) {
        games[i].standing = standings[i];
        // same_as in a standing is an index into the list before sorting, so it has to become a
        // name before the sort below.
        if (standings[i].standing == Standing::same_game)
            games[i].same_as = games[standings[i].same_as].name;
    }
    std::sort(games.begin(), games.end(),
              [](const StoredGame& a, const StoredGame& b) { return rank_key(a) < rank_key(b); });
    return true;
}

// Returns true with kept empty when the game is not verified or not good enough. standings and
// offer.drop are indexed in the order read_best_games returned, so games must not be reordered in
// between.
bool keep_if_best(const std::string& dir, const std::string& replay_text, const std::tm& when,
                  std::string& kept, std::string& error) {
    kept.clear();
    const ProvenGame p = prove_game(replay_text);
    if (!p.verified) return true; // nothing to keep: the game did not end
    std::vector<StoredGame> games;
    if (!read_best_games(dir, games, error)) return false;
    std::vector<BestStanding> standings;
    standings.reserve(games.size());
    for (const StoredGame& g : games)
        standings.push_back(g.standing);
    const std::string hash = hash_text(replay_text);
    const BestOffer offer = offer_best_game(listed(games), standings, p, hash);
    if (!offer.keep) return true;
    std::error_code ec;
    if (fs::create_directories(dir, ec); ec) {
        error = "cannot make the folder " + dir + ": " + ec.message();
        return false;
    }
    // Two games kept in one second: the second one a second later. A name is
    // taken only if it is free, even against games kept at the same moment.
    if (!write_new_file(
            dir, [&](int later) { return entry_name(when, later, p); }, replay_text, kept, error)) {
        error = "cannot write in " + dir + ": " + error;
        return false;
    }
    // Its proof is known: the next read need not play it again.
    ProofCache cache = load_proof_cache(dir);
    cache.proofs[hash] = p;
    cache.changed = true;
    std::vector<std::string> hashes{hash};
    // The dropped entry is told by its name, so another entry with the same bytes still keeps its
    // proof.
    for (const StoredGame& g : games)
        if (!g.hash.empty() && !(offer.drop && g.name == games[*offer.drop].name))
            hashes.push_back(g.hash);
    save_proof_cache(dir, cache, hashes);
    // The game it pushed out of the list.
    if (offer.drop) fs::remove(dir + "/" + games[*offer.drop].name, ec);
    return true;
}

// Relies on the order read_best_games leaves: a heading is written only when it differs from the
// last one, so entries of one list must stand together. Numbers run on across headings and include
// the entries that are not counted, which find_best_game depends on.
std::string format_best_games(const std::vector<StoredGame>& games) {
    std::string out;
    std::string heading;
    int number = 0;
    for (const StoredGame& g : games) {
        ++number;
        const std::string h = g.counts() ? list_heading(g.proof) : "not counted";
        if (h != heading) {
            out += (out.empty() ? "" : "\n") + h + ":\n";
            heading = h;
        }
        out += "  " + std::to_string(number) + ". ";
        if (g.counts()) {
            out += std::to_string(g.proof.score) + "  level " + std::to_string(g.proof.level) +
                   "  " + g.date;
            if (g.proof.takeover_frame > 0)
                out += "  (taken over from the autopilot at frame " +
                       std::to_string(g.proof.takeover_frame) + ")";
            out += "  " + shown(g.name) + "\n";
        } else {
            out += shown(g.name) + ": " + shown(standing_reason(g.standing, g.proof, g.same_as)) +
                   "\n";
        }
    }
    if (out.empty()) out = "No games kept yet.\n";
    return out;
}

std::string find_best_game(const std::string& dir, const std::string& which, std::string& error) {
    error.clear();
    if (dir.empty()) return {};
    uint64_t n = 0;
    // Text that parses as a number is not tried as a file name. The list is read afresh, so the
    // number refers to the folder as it is now.
    if (parse_decimal(which, UINT32_MAX, n)) {
        std::vector<StoredGame> games;
        if (!read_best_games(dir, games, error)) return {};
        if (n >= 1 && n <= games.size()) return dir + "/" + games[n - 1].name;
        error = "there is no kept game " + which + ": " +
                (games.empty() ? std::string("no games are kept")
                               : count_in_words(static_cast<int>(games.size())) +
                                     (games.size() == 1 ? " game is" : " games are") +
                                     " kept (see --scores)");
        return {};
    }
    // The name need not be in the list, only be a regular file directly in the folder. An unknown
    // name gives "" with error left empty, unlike a number that is out of range.
    if (which.find('/') == std::string::npos && fs::is_regular_file(dir + "/" + which))
        return dir + "/" + which;
    return {};
}

} // namespace qv
