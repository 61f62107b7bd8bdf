// The autopilot's aiming decision.
#pragma once

namespace qv {
struct Game;
void THINKING(Game& g);
} // namespace qv
