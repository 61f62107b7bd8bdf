/*
 * Replays a kept game headless to find what it is worth, then ranks proven games in lists by mode,
 * speed and kind. start_proof sets up a GameProof, continue_proof steps its driver in slices and
 * fills in the result at the end, and check_claim can take the verification back. best_standings
 * places the entries, and offer_best_game relies on those standings to decide whether a new game
 * enters and which one leaves.
 */
#include "driver/best_games.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>

#include "driver/driver.h"
#include "driver/replay_check.h"
#include "driver/speeds.h"
#include "gfx/modes.h"

namespace qv {

const char* game_kind_name(GameKind k) {
    return k == GameKind::autopilot ? "autopilot" : "player";
}

void start_proof(GameProof& g, const std::string& replay_text) {
    StringLineSource first(replay_text);
    start_proof(g, first, std::make_unique<StringLineSource>(replay_text));
}

void start_proof(GameProof& g, LineSource& first_pass, std::unique_ptr<LineSource> lines) {
    // The reset leaves done true, so each early return below hands back a finished, unverified
    // proof that continue_proof will not step.
    g = GameProof{};
    ProvenGame& p = g.result;
    auto playback = std::make_shared<ReplayPlayback>();
    std::string error;
    if (!prepare_replay(first_pass, std::move(lines), *playback, error)) {
        p.problem = "not a replay: " + error;
        return;
    }
    if (!playback->has_end) {
        p.problem = "the replay has no end line";
        return;
    }
    const RunSetup setup = replay_setup(playback);
    if (const std::string e = driver_start(g.driver, setup, DisplayFacts{}); !e.empty()) {
        p.problem = e;
        return;
    }
    p.mode = setup.mode;
    p.fps = setup.fps;
    g.self_gaming = g.driver.game->w.SELF_GAMING;
    g.done = false;
}

bool continue_proof(GameProof& g, uint64_t frames) {
    if (g.done) return true;
    Driver& d = g.driver;
    ProvenGame& p = g.result;
    for (uint64_t n = 0; n < frames && !driver_done(d); ++n) {
        // Read before the step, so points made in the takeover frame itself go to the player: if
        // that frame lifts the score from 120 to 135, 120 is deducted at the end.
        const int32_t before = d.game->w.SCORE;
        driver_step(d);
        // The first key the player presses ends the autopilot for good.
        if (g.self_gaming && !d.game->w.SELF_GAMING) {
            g.self_gaming = false;
            p.takeover_frame = d.game->frame;
            g.autopilot_score = before;
        }
    }
    // This slice's frames are used up; the next call carries on from the driver's state, and
    // result is not final yet.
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
    // A takeover makes a game the autopilot began a player's game. With 120 points before it and
    // 500 at the end, final_score is 500 and score 380.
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
    // A budget no game reaches, so the one call runs to the end.
    continue_proof(g, UINT64_MAX);
    return g.result;
}

std::string count_in_words(int n) {
    static const char* const WORDS[] = {
        "no",       "one",     "two",     "three",     "four",     "five",     "six",
        "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
        "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
    // WORDS has 21 entries, so 20 is the last count in words; negative counts come out in figures
    // too.
    if (n >= 0 && n < static_cast<int>(std::size(WORDS))) return WORDS[n];
    return std::to_string(n);
}

void check_claim(const GameClaim& claim, ProvenGame& p) {
    // A game already unverified keeps its own problem text. A claim without a speed matches any
    // speed.
    if (!p.verified || (mode_text(p.mode) == claim.mode && game_kind_name(p.kind) == claim.kind &&
                        p.score == claim.score && (claim.fps < 0 || claim.fps == p.fps)))
        return;
    // A negative speed prints nothing. When the claim has none, the replay's is left out as well,
    // so the message shows only what was compared.
    const auto speed = [](int fps) {
        return fps < 0 ? std::string() : " " + std::to_string(fps) + " fps";
    };
    p.verified = false;
    p.problem = "the entry says " + claim.mode + speed(claim.fps) + " " + claim.kind + " " +
                std::to_string(claim.score) + ", its replay " + mode_text(p.mode) +
                speed(claim.fps < 0 ? -1 : p.fps) + " " + game_kind_name(p.kind) + " " +
                std::to_string(p.score);
}

bool same_list(const ProvenGame& a, const ProvenGame& b) {
    return a.mode.width == b.mode.width && a.mode.height == b.mode.height && a.fps == b.fps &&
           a.kind == b.kind;
}

std::string list_heading(const ProvenGame& p) {
    std::string h = mode_text(p.mode);
    if (p.fps == 0)
        h += " unpaced"; // frames back to back
    else
        h += " at " + std::to_string(p.fps) + " fps";
    if (const std::string_view name = speed_name(p.fps); !name.empty())
        h += " (" + std::string(name) + ")";
    return h + (p.kind == GameKind::autopilot ? ", the autopilot's games" : ", your games");
}

std::vector<BestStanding> best_standings(const std::vector<ListedGame>& games) {
    std::vector<BestStanding> out(games.size());
    std::map<std::string_view, size_t> first_of; // content -> the first verified entry of it
    for (size_t i = 0; i < games.size(); ++i) {
        const ProvenGame& g = *games[i].proof;
        if (!g.verified) continue;
        // emplace never overwrites, so it->second stays the earliest verified entry of this
        // content. Unverified entries were skipped above and cannot claim a content.
        const auto [it, fresh] = first_of.emplace(games[i].content, i);
        if (!fresh) {
            out[i] = {Standing::same_game, it->second};
            continue;
        }
        // Provisional: a game with points starts as pushed out, and the last loop raises the best
        // of each list to counts.
        out[i].standing = g.score > 0 ? Standing::pushed_out : Standing::no_points;
    }
    std::vector<size_t> order;
    for (size_t i = 0; i < games.size(); ++i)
        if (out[i].standing == Standing::pushed_out) order.push_back(i);
    const auto key = [&](size_t i) {
        // The list's fields come first, so each list is one run in the order. The negated score
        // puts the best at its head, and the index settles ties for the earlier entry, which is
        // why a plain sort will do.
        const ProvenGame& g = *games[i].proof;
        return std::make_tuple(g.mode.width, g.mode.height, g.fps, g.kind, -g.score, i);
    };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    std::map<std::tuple<int, int, int, GameKind>, int> taken;
    for (size_t i : order) {
        const ProvenGame& g = *games[i].proof;
        // The count is compared before it is raised: the first ten of a list see 0 to 9 and count,
        // the eleventh sees 10 and stays pushed out.
        if (taken[{g.mode.width, g.mode.height, g.fps, g.kind}]++ < BEST_GAMES_KEPT)
            out[i].standing = Standing::counts;
    }
    return out;
}

BestOffer offer_best_game(const std::vector<ListedGame>& games,
                          const std::vector<BestStanding>& standings, const ProvenGame& game,
                          std::string_view content) {
    BestOffer offer;
    if (!game.verified || game.score <= 0) return offer;
    int counting = 0;
    std::optional<size_t> worst; // the last that counts: the lowest score, the later of equals
    // Both vectors are read with the same index, so standings must have been worked out from these
    // very games in this order.
    for (size_t i = 0; i < games.size(); ++i) {
        const ProvenGame& g = *games[i].proof;
        if (g.verified && games[i].content == content) return offer; // kept already
        if (standings[i].standing != Standing::counts || !same_list(g, game)) continue;
        ++counting;
        // With equality included, a later entry replaces an equal one: counting scores 50, 30, 30
        // leave the third as worst.
        if (!worst || g.score <= games[*worst].proof->score) worst = i;
    }
    // With the list full, at least one entry has counted, so worst is set in the branch below. A
    // score equal to the worst does not enter.
    if (counting < BEST_GAMES_KEPT) {
        offer.keep = true;
    } else if (game.score > games[*worst].proof->score) {
        offer.keep = true;
        offer.drop = worst;
    }
    return offer;
}

std::string standing_reason(const BestStanding& s, const ProvenGame& p,
                            const std::string& same_as_name) {
    // Only not_verified leaves the switch, for the last return; the other standings do not look at
    // p.problem.
    switch (s.standing) {
    case Standing::counts:
        return {};
    case Standing::pushed_out:
        return "pushed out by " + count_in_words(BEST_GAMES_KEPT) + " better games";
    case Standing::same_game:
        return "the same game as " + same_as_name;
    case Standing::no_points:
        return "scored no points";
    case Standing::not_verified:
        break;
    }
    return "not verified: " + p.problem;
}

} // namespace qv
