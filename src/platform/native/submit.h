// quilvarendos --submit FILE.qvr --board URL --name NAME: sends a kept game
// to a world board, which plays it again before it ranks it.
#pragma once

#include "driver/options.h"

namespace qv {

// Prints what the board answered (or why nothing could be sent) and returns
// the exit code: EXIT_OK taken, EXIT_FAILED no board answered or it cannot
// take the game now, EXIT_USAGE a bad option or file, or the board refused it.
int submit_to_board(const Options& opts);

} // namespace qv
