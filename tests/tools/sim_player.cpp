#include "sim_player.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/game.h"

namespace qv::sim {

namespace {

constexpr int64_t UNITS_PER_FRAME = 3600; // divisible by every usual press rate
constexpr double TURN_STEP = CANNON_STEP * PI;

int frames_for_ms(double ms, int fps) {
    return std::max(1, static_cast<int>(std::lround(ms * fps / 1000.0)));
}

RateLimit make_limit(double per_s, int fps) {
    RateLimit r;
    r.units_per_frame = UNITS_PER_FRAME;
    r.gap_units = std::llround(static_cast<double>(UNITS_PER_FRAME) * fps / per_s);
    return r;
}

// A press made as early as the limit allows, no earlier than just after the
// previous look. Returns false if it would fall after this look.
bool try_press(RateLimit& r, uint64_t look) {
    const int64_t now = static_cast<int64_t>(look) * r.units_per_frame;
    const int64_t earliest = std::max(r.last_unit + r.gap_units, now - r.units_per_frame + 1);
    if (earliest > now) return false;
    r.last_unit = earliest;
    return true;
}

// A standard normal deviate from the player's own generator (Box-Muller), so
// the same seed gives the same errors with every standard library.
double normal(std::mt19937& rng) {
    const double u1 = (static_cast<double>(rng()) + 0.5) / 4294967296.0;
    const double u2 = (static_cast<double>(rng()) + 0.5) / 4294967296.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * PI * u2);
}

void record(Player& p, uint64_t look, Press press) {
    ++p.presses;
    if (p.keep_log) p.log.push_back({look, press});
}

} // namespace

void start_player(Player& p, const PlayerTraits& traits, int fps, uint32_t seed) {
    p = Player{};
    p.traits = traits;
    p.fps = fps;
    p.delay_frames = frames_for_ms(traits.reaction_ms, fps);
    p.fixation_frames = frames_for_ms(traits.fixation_ms, fps);
    p.rng.seed(seed * 2654435761u + 0x5EEDu);
    p.seen.assign(static_cast<size_t>(p.delay_frames) + 1, Sight{});
    p.left_limit = make_limit(traits.presses_per_s, fps);
    p.right_limit = make_limit(traits.presses_per_s, fps);
    p.fire_limit = make_limit(traits.shots_per_s, fps);
}

void look_and_act(Player& p, Game& g) {
    const World& w = g.w;
    const uint64_t look = p.frame++;
    const size_t ring = p.seen.size();
    p.seen[look % ring] = {w.TARGET_X, w.TARGET_Y, w.CANNON_A, w.CANNON_B,
                           w.FIRE_POINTS_NUMBER != 0};
    if (look < static_cast<uint64_t>(p.delay_frames)) return; // nothing seen yet
    const uint64_t seen_at = look - static_cast<uint64_t>(p.delay_frames);
    const Sight& s = p.seen[seen_at % ring];

    // Turns pressed since that sight are not on it yet; the player knows it
    // pressed them.
    std::erase_if(p.unseen_turns, [&](const auto& t) { return t.first < seen_at; });
    if (s.exploding) return; // no target to aim at

    if (look >= p.next_fixation) {
        p.error_x = normal(p.rng) * p.traits.aim_error_px;
        p.error_y = normal(p.rng) * p.traits.aim_error_px;
        p.next_fixation = look + static_cast<uint64_t>(p.fixation_frames);
    }

    // Where the target seems to be, seen from the pivot, and where the barrel
    // points, both as angles from straight up.
    const double scale = w.X_Y_SCALE;
    const double tx = s.target_x + p.error_x * scale;
    const double ty = s.target_y + p.error_y;
    const double want = std::atan2((tx - w.MID_X) / scale, std::max(1.0, w.MAX_Y - ty));
    int pending = 0;
    for (const auto& t : p.unseen_turns)
        pending += t.second;
    const double barrel = std::atan2(s.cannon_a / scale, static_cast<double>(s.cannon_b));
    const double believed = std::clamp(barrel + pending * TURN_STEP, -PI / 2, PI / 2);
    const double steps = (want - believed) / TURN_STEP;

    // One key at most per look; turning comes before firing.
    if (steps >= 0.5 && try_press(p.right_limit, look)) {
        push_extended(g.kb, RIGHT);
        p.unseen_turns.emplace_back(look, +1);
        record(p, look, Press::right);
    } else if (steps <= -0.5 && try_press(p.left_limit, look)) {
        push_extended(g.kb, LEFT);
        p.unseen_turns.emplace_back(look, -1);
        record(p, look, Press::left);
    } else if (std::abs(steps) <= p.traits.fire_window_steps && try_press(p.fire_limit, look)) {
        push_key(g.kb, SPACE);
        record(p, look, Press::fire);
    }
}

GameResult play_game(const GameSetup& setup, std::vector<PressRecord>* log) {
    auto g = std::make_unique<Game>();
    g->dev.display = setup.mode;
    StartOptions so;
    so.seed = setup.seed;
    GameResult r;
    if (!start_game(*g, so).ok) return r;

    auto p = std::make_unique<Player>();
    start_player(*p, setup.traits, setup.fps, setup.seed);
    p->keep_log = log != nullptr;
    const auto max_frames = static_cast<uint64_t>(std::llround(setup.cap_s * setup.fps));
    GameEnd end = GameEnd::none;
    while (g->frame < max_frames) {
        look_and_act(*p, *g);
        end = step_game(*g);
        r.level_reached = std::max<int>(r.level_reached, std::min<int>(g->w.LEVEL, 6));
        if (end != GameEnd::none) break;
        if (setup.stop_after_level_1 && g->w.LEVEL >= 2) break;
    }
    r.won = end == GameEnd::game_over && g->w.LEVEL == 7;
    r.capped = end == GameEnd::none && g->frame >= max_frames;
    r.frames = g->frame;
    r.seconds = static_cast<double>(g->frame) / setup.fps;
    r.score = g->w.SCORE;
    r.presses = p->presses;
    if (log) *log = std::move(p->log);
    return r;
}

} // namespace qv::sim
