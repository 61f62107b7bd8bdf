// The window's bar below the picture: while watching a replay the timeline
// (how far the replay has played, a click seeks), the time and the frame, the
// speed and the pause; and, while watching or when the setting asks for it
// while playing, the keys the game took lately and who plays. Drawn in the
// window's own pixels with our font, outside the game's picture: nothing here
// reaches the framebuffer, screenshots, traces or replays. Pure; no SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/view.h"

namespace qv {

struct BarFacts {
    bool timeline = false; // watching a replay
    uint64_t frame = 0;
    uint64_t last_frame = 0;
    int fps = 60;      // the replay's own pace, for the time
    std::string speed; // "1x", "1/4x" ...
    bool paused = false;
    bool autopilot = false;
    std::string keys; // the keys taken lately, newest first
};

// The bar's height in a 640x480 picture's pixels; it grows with the window.
constexpr int BAR_UNIT_ROWS = 24;

// The bar's height in `output`: BAR_UNIT_ROWS for each 480 rows of the
// picture above it, at least a line of text; 0 when the output is too small
// to give it room.
int bar_height(Size output);

// Where the picture and the bar go in an output with a bar: the largest
// 4:3 picture above a bar the width of the output.
struct BarLayout {
    Rect picture;
    Rect bar;
};
BarLayout bar_layout(Size output);

// The bar's words: "0:20 / 1:05  frame 1234 / 3913  2x  paused", then who
// plays and the keys.
std::string bar_text(const BarFacts& f);

// Draws the bar into `argb` (`size` pixels, row after row, 0xAARRGGBB).
void draw_bar(std::vector<uint32_t>& argb, Size size, const BarFacts& f);

// The frame a click at `x` across a bar `width` pixels wide asks for.
uint64_t bar_frame_at(int x, int width, uint64_t last_frame);

} // namespace qv
