// What the page's replay viewer says, in the languages of page_words.h: its
// buttons' names, the timeline's and who plays.
#pragma once

#include <string_view>

namespace qv {

struct PageWords;

// The texts qv_viewer_text hands the page, by number; the first ones name
// the controls in the order of ViewerAction (driver/viewer.h).
enum class ViewerText : int {
    play_pause,
    frame_back,
    frame_forward,
    jump_back,
    jump_forward,
    slower,
    faster,
    to_start,
    to_end,
    timeline, // the slider's name
    frame,    // "frame 1234 / 3913"
    autopilot,
    player,
    count,
};

std::string_view viewer_text(const PageWords& w, ViewerText t);

} // namespace qv
