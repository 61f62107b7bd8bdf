// A simulated human player, for choosing the game's pace. It plays the real
// game through its keyboard queue, seeing only what a person sees on the
// screen (the target's and the barrel's positions, whether an explosion
// runs, where the cannon stands and how wide a pixel is), and only after a
// reaction delay. It turns with a limited number of presses a second, aims
// at where it last saw the target with a random error, and fires when it
// believes the barrel points there. Its own random source is seeded, so a
// seed gives the same game every time.
#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "gfx/device.h"

namespace qv {
struct Game;
}

namespace qv::sim {

struct PlayerTraits {
    double reaction_ms = 250.0;     // from the screen to the hand
    double presses_per_s = 10.0;    // arrow presses a second, per direction
    double shots_per_s = 5.0;       // presses of the space bar a second
    double aim_error_px = 8.0;      // standard deviation of the perceived target
                                    // position, per axis, in vertical pixels
    double fixation_ms = 250.0;     // how long one perceived error lasts
    double fire_window_steps = 1.0; // fires when believed within this many turn steps
};

// What the player saw on the screen in one frame.
struct Sight {
    int16_t target_x = 0;
    int16_t target_y = 0;
    int16_t cannon_a = 0; // barrel tip relative to the pivot, as drawn
    int16_t cannon_b = 0;
    bool exploding = false;
};

enum class Press : uint8_t { left, right, fire };

struct PressRecord {
    uint64_t frame = 0; // the look (frames run so far) at which the key was queued
    Press press = Press::left;
};

// A limit of `per_s` presses a second: presses lie at least 1/per_s seconds
// apart. A press made in the interval between two looks reaches the game in
// the next frame. Time is counted in exact units, 3600 to a frame.
struct RateLimit {
    int64_t last_unit = INT64_MIN / 2; // time of the last press
    int64_t gap_units = 0;             // the least time between two presses
    int64_t units_per_frame = 0;
};

struct Player {
    PlayerTraits traits;
    int fps = 60;
    int delay_frames = 1;    // reaction delay in frames, at least 1
    int fixation_frames = 1; // frames one aiming error lasts
    std::mt19937 rng{0u};

    std::vector<Sight> seen; // ring of the last delay_frames + 1 sights
    uint64_t frame = 0;      // frames looked at so far

    // Turns pressed but not yet seen on the screen: (frame, +1 right / -1 left).
    std::vector<std::pair<uint64_t, int>> unseen_turns;

    RateLimit left_limit, right_limit, fire_limit;
    double error_x = 0.0, error_y = 0.0; // current aiming error, vertical pixels
    uint64_t next_fixation = 0;

    bool keep_log = false;
    std::vector<PressRecord> log;
    uint64_t presses = 0;
};

void start_player(Player& p, const PlayerTraits& traits, int fps, uint32_t seed);

// Looks at the screen as the last frame left it and perhaps presses one key.
// Call it once before every step_game.
void look_and_act(Player& p, Game& g);

struct GameResult {
    int level_reached = 1; // highest level played, 1..6
    bool won = false;      // level 6 cleared
    bool capped = false;   // still running when the time cap came
    uint64_t frames = 0;
    double seconds = 0.0; // frames / fps
    int32_t score = 0;
    uint64_t presses = 0;
};

struct GameSetup {
    Mode mode = DEFAULT_MODE;
    int fps = 60;
    uint32_t seed = 1; // seeds the game and, derived from it, the player
    double cap_s = 600.0;
    PlayerTraits traits{};
    bool stop_after_level_1 = false; // end the run as soon as level 2 begins
};

// Plays one whole game (up to the time cap). `log`, if given, receives every press.
GameResult play_game(const GameSetup& setup, std::vector<PressRecord>* log = nullptr);

} // namespace qv::sim
