// The rules the world state obeys between frames. Used by the whole-game
// tests, the fuzzers and the soak run to catch any frame that breaks one.
#pragma once

#include <string>

namespace qv {
struct Game;
struct World;

// Returns an empty string when every rule holds after the frame just run,
// else a description of the first broken rule. `before` is the world as it
// stood before that frame (nullptr right after start-up).
std::string check_world_rules(const Game& g, const World* before);
} // namespace qv
