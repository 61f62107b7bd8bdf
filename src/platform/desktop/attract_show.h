// The window's attract mode: at a game's end screen, after a while without a
// press, the best kept games of its mode play one after another as replays
// play, silently, until something is pressed; then the end screen comes back
// (what follows is decided in driver/attract.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/attract.h"
#include "platform/desktop/input.h"
#include "platform/desktop/video.h"

namespace qv {

struct AttractShow {
    Attract attract;
    std::vector<std::string> files; // the playlist's replays
    uint64_t presses = 0;           // Input::presses as last seen
};

// A game of `mode` has ended at `now_ms`: the kept games to show after
// `after_s` seconds without a press (none when it is 0 or none are kept).
void attract_prepare(AttractShow& s, uint64_t after_s, Mode mode, const Input& in, uint64_t now_ms);

enum class AttractEnd : uint8_t {
    none,    // nothing shown: the end screen stays
    pressed, // kept games were shown until a press: the end screen again
    closed,  // the window was closed or a stop signal came: the program ends
};

// At the end screen, after its events: a press waits afresh; once it is
// time, the kept games play from the one due until something is pressed.
AttractEnd attract_turn(AttractShow& s, Window& w, Input& in, uint64_t now_ms);

} // namespace qv
