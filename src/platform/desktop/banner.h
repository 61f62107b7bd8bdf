// What the window says over its picture: paused, the end of a game with its
// score and what to do next, the speed just chosen. Drawn over the presented
// picture in the window's own pixels, never into the framebuffer, so traces,
// screenshots and replays stay as they are. Pure; no SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/view.h"
#include "platform/desktop/title.h"

namespace qv {

// The lines to show now; none while a game simply plays. `speed_changed`:
// the speed key was pressed a moment ago.
std::vector<std::string> banner_lines(const TitleFacts& f, bool speed_changed);

// The lines in our 8x8 font, each pixel `scale` times, white on a black box
// with a blue border: 0xAARRGGBB (all opaque), row-major.
struct Banner {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};
Banner make_banner(const std::vector<std::string>& lines, int scale);

// The font's enlargement for a picture of that height.
int banner_scale(int picture_h);

// Where a banner of `size` goes: centred across the picture, a third of the
// way down it (clear of the panel's numbers on the right, inside the play
// field).
Rect banner_place(const Rect& picture, Size size);

} // namespace qv
