// What follows the last step of an explosion: debris, counts, levels.
#pragma once

namespace qv {
struct Game;
void EXPLOSION_AFTERMATH(Game& g);
} // namespace qv
