// The world board section of the page (quilvarendos-board.js, web_board.cpp):
// the bounds its script keeps, shared through the generated protocol.
#pragma once

namespace qv {

// Games kept in the browser while no board can take them; the oldest goes first.
constexpr int BOARD_MOST_WAITING = 20;
// A board that says nothing this long (ms) is taken as not there.
constexpr int BOARD_ANSWER_MS = 20000;
// A game the board has queued is asked after this often (each ask waits on the board).
constexpr int BOARD_JOB_ASKS = 30;

} // namespace qv
