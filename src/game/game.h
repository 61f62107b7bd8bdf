// The game's whole surface for front ends: create a Game, start it, step it
// one frame at a time with keys queued in its keyboard, and read its screen.
// Deterministic given the seed, the mode, the autopilot flag and the keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/random.h"
#include "game/world.h"
#include "gfx/device.h"
#include "gfx/figure.h"
#include "gfx/keyboard.h"

namespace qv {

enum class GameEnd : uint8_t {
    none,      // still running
    escape,    // the player pressed Escape
    game_over, // the last life was lost, or level 6 was cleared
};

// Round(k × X_Y_SCALE) for the whole lengths k the figures are drawn with
// (ring radii, the cross's arm), worked out again only when X_Y_SCALE is not
// the value they were worked out for: the bullets alone need twelve a frame.
struct ScaledLengths {
    static constexpr int MAX_LENGTH = 20;
    double scale = 0; // the X_Y_SCALE they are for
    std::array<int16_t, MAX_LENGTH + 1> of{};
};
static_assert(BULLET_RADIUS <= ScaledLengths::MAX_LENGTH &&
                  TARGET_RADIUS <= ScaledLengths::MAX_LENGTH,
              "the bullets' rings and the target's outer ring and arm");

// A bullet's step, Round(Sin(ANGLE) × BULLETS_WAY × X_Y_SCALE) across and
// Round(Cos(ANGLE) × BULLETS_WAY) up, is the same in every frame of its
// flight; it is worked out again only for another angle or scale.
struct BulletStep {
    bool known = false;
    double angle = 0, scale = 0; // what it was worked out for
    int16_t dx = 0, dy = 0;
};

// The barrel's shape at an angle: the tip (CANNON_A, CANNON_B) and the half
// widths, four sines and cosines' work. A turn erases the barrel at the angle
// it was last drawn at and draws it at the next, so the last two are kept.
struct CannonShape {
    bool known = false;
    double angle = 0, scale = 0; // what it was worked out for
    int16_t a = 0, b = 0, half_width_x = 0, half_width_y = 0;
};

// Where particles restarting on the barrel are placed: for each index i,
// the top-left corner of the MOVE_STEP_X by MOVE_STEP_Y box around the point
// i/40 of the way from the pivot to the tip. An explosion on the barrel
// places particles there for 40 frames and the grey debris for 40 passes,
// so they are worked out again only for another barrel, pivot or box.
struct BarrelCorners {
    bool known = false;
    int16_t mid_x = 0, max_y = 0, cannon_a = 0, cannon_b = 0, step_x = 0, step_y = 0;
    std::array<int32_t, MAX_FIRE_POINTS + 1> x{}, y{};
};

// A figure of the game's (the target, a bullet) for the screen and X_Y_SCALE
// it was made for.
struct KeptFigure {
    double scale = 0;
    int width = 0, height = 0;
    Figure figure;
};

struct Game {
    World w;
    Device dev;
    Keyboard kb;
    RandomSource rng;
    GameEnd end = GameEnd::none;
    uint64_t frame = 0; // frames run since start-up
    ScaledLengths lengths;
    std::array<BulletStep, MAX_BULLETS + 1> bullet_steps{}; // by place in BULLETS
    std::array<CannonShape, 2> cannon_shapes{};             // the newer first
    BarrelCorners barrel_corners;
    KeptFigure target_figure, bullet_figure;
};

void refresh_scaled_lengths(ScaledLengths& s, double scale);

// Round(k × X_Y_SCALE), k in 0..ScaledLengths::MAX_LENGTH.
inline int16_t scaled_length(Game& g, int k) {
    if (g.lengths.scale != g.w.X_Y_SCALE) refresh_scaled_lengths(g.lengths, g.w.X_Y_SCALE);
    return g.lengths.of[static_cast<size_t>(k)];
}

struct StartOptions {
    uint32_t seed = 0;
    bool autopilot = false; // the first argument was exactly "S" (or --autopilot)
};

struct StartResult {
    bool ok = true;
    std::string error_line; // "Graphics Error " + the device's text, when !ok
};

// Runs the start-up sequence on `g` (its device's `display` says what
// detection finds). On a graphics error nothing is drawn and the game must
// not be stepped.
StartResult start_game(Game& g, const StartOptions& opts);

// Runs one frame. Returns GameEnd::none while the game goes on; once it
// returns something else the device is closed and the game is over.
GameEnd step_game(Game& g);

} // namespace qv
