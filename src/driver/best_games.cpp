/*
 * Judges a kept game by playing its replay through a Driver and reading the score from the world
 * that results. start_proof parses the text and starts the driver, continue_proof steps it in
 * slices and fills in the result once the run ends, and prove_game does both in one call.
 * check_claim may withdraw the verified mark, so it has to run before games_that_count, which
 * ranks by that mark.
 */
#include "driver/best_games.h"

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <tuple>

#include "driver/driver.h"
#include "driver/replay_check.h"
#include "gfx/modes.h"

namespace qv {

const char* game_kind_name(GameKind k) {
    return k == GameKind::autopilot ? "autopilot" : "player";
}

void start_proof(GameProof& g, const std::string& replay_text) {
    // The fresh GameProof has `done` true, so the early returns below leave a finished proof with
    // its problem set; continue_proof then returns at once instead of stepping a driver that never
    // started.
    g = GameProof{};
    ProvenGame& p = g.result;
    auto playback = std::make_shared<ReplayPlayback>();
    StringLineSource first(replay_text);
    std::string error;
    if (!prepare_replay(first, std::make_unique<StringLineSource>(replay_text), *playback, error)) {
        p.problem = "not a replay: " + error;
        return;
    }
    if (!playback->has_end) {
        p.problem = "the replay has no end line";
        return;
    }
    RunSetup setup;
    setup.mode = playback->header.mode;
    setup.seed = playback->header.seed;
    setup.autopilot = playback->header.autopilot;
    setup.fps = playback->header.fps;
    setup.replay = playback;
    if (const std::string e = driver_start(g.driver, setup, DisplayFacts{}); !e.empty()) {
        p.problem = e;
        return;
    }
    p.mode = setup.mode;
    g.self_gaming = g.driver.game->w.SELF_GAMING;
    g.done = false;
}

bool continue_proof(GameProof& g, uint64_t frames) {
    if (g.done) return true;
    Driver& d = g.driver;
    ProvenGame& p = g.result;
    for (uint64_t n = 0; n < frames && !driver_done(d); ++n) {
        // Read before the step, so points made in the takeover frame itself count for the player:
        // 500 before that frame and 1800 at the end give a score of 1300.
        const int32_t before = d.game->w.SCORE;
        driver_step(d);
        // The first key the player presses ends the autopilot for good.
        if (g.self_gaming && !d.game->w.SELF_GAMING) {
            g.self_gaming = false;
            p.takeover_frame = d.game->frame;
            g.autopilot_score = before;
        }
    }
    if (!driver_done(d)) return false;
    g.done = true;
    if (d.end == RunEnd::replay_out_of_sync) {
        p.problem = d.out_of_sync;
        return true;
    }
    if (!d.checker.reached_end_line) {
        p.problem = "the replay stops short of its end";
        return true;
    }
    const bool autopilot_all_along = d.setup.autopilot && p.takeover_frame == 0;
    p.kind = autopilot_all_along ? GameKind::autopilot : GameKind::player;
    p.final_score = d.game->w.SCORE;
    p.score = p.final_score - g.autopilot_score;
    p.level = d.game->w.LEVEL;
    p.frames = d.game->frame;
    p.verified = true;
    return true;
}

ProvenGame prove_game(const std::string& replay_text) {
    GameProof g;
    start_proof(g, replay_text);
    continue_proof(g, UINT64_MAX);
    return g.result;
}

// A game that is already unverified keeps the problem it has.
void check_claim(const GameClaim& claim, ProvenGame& p) {
    if (!p.verified || (mode_text(p.mode) == claim.mode && game_kind_name(p.kind) == claim.kind &&
                        p.score == claim.score))
        return;
    p.verified = false;
    p.problem = "the entry says " + claim.mode + " " + claim.kind + " " +
                std::to_string(claim.score) + ", its replay " + mode_text(p.mode) + " " +
                game_kind_name(p.kind) + " " + std::to_string(p.score);
}

std::vector<bool> games_that_count(const std::vector<const ProvenGame*>& games) {
    std::vector<size_t> order(games.size());
    std::iota(order.begin(), order.end(), size_t{0});
    const auto key = [&](size_t i) {
        const ProvenGame& g = *games[i];
        // Tuples sort ascending, so the negations put verified games and high scores first; the
        // index settles equal scores by input order, as std::sort is not stable.
        return std::make_tuple(!g.verified, g.mode.width, g.mode.height, g.kind, -g.score, i);
    };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    std::vector<bool> counts(games.size(), false);
    std::map<std::tuple<int, int, GameKind>, int> taken;
    for (size_t i : order) {
        const ProvenGame& g = *games[i];
        if (!g.verified) continue;
        // The count before the increment is compared, so places 0 to 9 of a mode and kind pass and
        // the eleventh game fails.
        counts[i] = taken[{g.mode.width, g.mode.height, g.kind}]++ < BEST_GAMES_KEPT;
    }
    return counts;
}

bool enters_best(int32_t score, const std::vector<int32_t>& scores) {
    if (static_cast<int>(scores.size()) < BEST_GAMES_KEPT) return true;
    // A tie with the lowest of a full list does not enter, in line with games_that_count, which
    // favours the earlier game.
    return score > *std::min_element(scores.begin(), scores.end());
}

} // namespace qv
