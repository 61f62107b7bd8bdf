// The game's whole surface for front ends: create a Game, start it, step it
// one frame at a time with keys queued in its keyboard, and read its screen.
// Deterministic given the seed, the mode, the autopilot flag and the keys.
#pragma once

#include <cstdint>
#include <string>

#include "game/random.h"
#include "game/world.h"
#include "gfx/device.h"
#include "gfx/keyboard.h"

namespace qv {

enum class GameEnd : uint8_t {
    none,      // still running
    escape,    // the player pressed Escape
    game_over, // the last life was lost, or level 6 was cleared
};

struct Game {
    World w;
    Device dev;
    Keyboard kb;
    RandomSource rng;
    GameEnd end = GameEnd::none;
    uint64_t frame = 0; // frames run since start-up
};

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

const char* game_end_name(GameEnd e);

} // namespace qv
