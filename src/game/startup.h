// Start-up, screen geometry and the program's ends.
#pragma once

namespace qv {
struct Game;
// Opens the device and derives the geometry. Returns false on a graphics error.
bool START_INIT(Game& g);
// Closes the device and marks the game over.
void FINISH_PROGRAM(Game& g);
} // namespace qv
