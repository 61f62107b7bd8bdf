// What follows the last step of an explosion: debris, counts, levels.
#pragma once

namespace qv {
struct Game;

// Targets to destroy in a level reached by clearing the one before: 10 at
// level 2, one fewer at every level after it.
constexpr int level_targets(int level) {
    return 12 - level;
}
// Lives a level reached that way starts with: 4, 4, 5, 5, 6 for levels 2..6.
constexpr int level_lives(int level) {
    return level / 2 + 3;
}

void EXPLOSION_AFTERMATH(Game& g);
} // namespace qv
