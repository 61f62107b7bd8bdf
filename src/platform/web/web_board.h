// The world board section of the page (quilvarendos-board.js, web_board.cpp):
// the bounds its script keeps, shared through the generated protocol, and
// what the page knows of the board.
#pragma once

#include <optional>

#include "driver/options.h"

namespace qv {

// Games kept in the browser while no board can take them; the oldest goes first.
constexpr int BOARD_MOST_WAITING = 20;
// A board that says nothing this long (ms) is taken as not there.
constexpr int BOARD_ANSWER_MS = 20000;
// A game the board has queued is asked after this often (each ask waits on the board).
constexpr int BOARD_JOB_ASKS = 30;

// What the script has told of the board (qv_board_answered, qv_board_sent)
// and today's challenge.
struct PageBoard {
    bool answered = false; // the board answered the script's last question
    bool sent = false;     // the game that ended went to it (or waits in the browser to go)
    std::optional<Options> before_challenge; // set up: the page's options from before it
};

} // namespace qv
