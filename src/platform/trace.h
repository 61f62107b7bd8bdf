// The JSON Lines trace: a header line, then one line per frame with the keys
// queued, the random numbers drawn, the world state and the framebuffer CRC.
#pragma once

#include <cstdint>
#include <string>

#include "game/game.h"

namespace qv {

void trace_header(std::string& out, const Game& g, bool autopilot);
// `end` is nullptr for every line but the last.
void trace_frame(std::string& out, const Game& g, const uint8_t* keys, int key_count,
                 const char* end);
// The same with the screen's CRC given (the benchmark compares CRCs with it).
void trace_frame(std::string& out, const Game& g, const uint8_t* keys, int key_count,
                 const char* end, uint32_t screen_crc);

} // namespace qv
