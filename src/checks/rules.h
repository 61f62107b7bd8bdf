// The rules the world state obeys between frames, each under its name. A
// test oracle: the whole-game tests, the fuzzers and the soak run check every
// frame with it; the game itself never links it.
#pragma once

#include <span>
#include <string>

namespace qv {
struct Game;
struct World;

// One rule. `broken` returns an empty string while the rule holds after the
// frame just run, else what is wrong; `before` is the world as it stood
// before that frame (nullptr right after start-up).
struct WorldRule {
    const char* name;
    std::string (*broken)(const Game& g, const World* before);
};

// Every rule, in the order they are checked.
std::span<const WorldRule> world_rules();

// Returns an empty string when every rule holds, else "frame F: NAME: what
// is wrong" for the first broken rule.
std::string check_world_rules(const Game& g, const World* before);
} // namespace qv
