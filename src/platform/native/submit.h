// quilvarendos --submit FILE.qvr --board URL --name NAME: sends a kept game
// to a world board, which plays it again before it ranks it.
#pragma once

#include <string>

#include "driver/options.h"

namespace qv {

// What a board said to a game sent, in one line.
struct BoardReply {
    int exit_code =
        0; // EXIT_OK taken; EXIT_FAILED no board answered, or not now; EXIT_USAGE refused
    bool reached = false; // a board answered
    std::string line;     // its answer ("entry 12 on URL: score ..."), or why nothing was sent
};

// Sends the replay `replay` to the board at `url` (http:// or https://) as
// `name`, waiting for a game it queues. The window and --submit share it.
BoardReply send_to_board(const std::string& url, const std::string& name,
                         const std::string& replay);

// Prints what the board answered (or why nothing could be sent) and returns
// the exit code: EXIT_OK taken, EXIT_FAILED no board answered or it cannot
// take the game now, EXIT_USAGE a bad option or file, or the board refused it.
int submit_to_board(const Options& opts);

} // namespace qv
