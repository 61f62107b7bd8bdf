// The window's title: the game's name, then what the player needs to know
// now (the controls until the first key, the speed, a pause, the final
// score and what to do next). Outside the game's own pixels: nothing here
// reaches the framebuffer, screenshots or traces. Pure; no SDL.
#pragma once

#include <cstdint>
#include <string>

#include "driver/bindings.h"
#include "driver/play.h"

namespace qv {

// The game's name, first in every title.
constexpr const char* WINDOW_TITLE = "QUILVARENDOS";

struct TitleFacts {
    PlayStage state = PlayStage::playing;
    bool show_controls = true; // no key pressed yet
    int fps = 12;              // the pace (0: frames back to back)
    bool watching = false;     // a replay (for a pause while watching)
    int32_t score = 0;         // the game's own score, the last hit included
    uint64_t frame = 0;
    const Bindings* keys = &default_bindings(); // the keys as the player has them
    std::string board;      // the world board's last word on the game sent (B), if any
    bool board_set = false; // a board's address is set: B can send the game
    std::string viewer;     // while watching: "frame 600 / 3913, 2x" (", paused")
};

std::string window_title(const TitleFacts& f);

} // namespace qv
