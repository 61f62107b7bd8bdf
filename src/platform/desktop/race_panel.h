// A race in the window: the player's picture, and beside it, a column half
// its width with the recorded game's picture (half its size) and both
// scores, then both results. Drawn in the window's own pixels, outside the
// player's picture: nothing here reaches the player's framebuffer,
// screenshots, traces or replays. Pure; no SDL.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/view.h"

namespace qv {

// Where the player's picture and the race's column go in `output`: the
// largest 4:3 picture with a column half its width at its right, the two
// centred together.
struct RaceLayout {
    Rect picture;
    Rect column;
};
RaceLayout race_layout(Size output);

// The window's size for a race: room for the column beside a picture of
// `picture`.
Size race_window_size(Size picture);

// The part of a usable desktop area `usable` a race's picture may take, so
// that the window with its column fits the whole area (empty stays empty:
// an unknown area).
Size race_picture_room(Size usable);

struct RaceFacts {
    int player_score = 0;
    int rival_score = 0;
    bool player_ended = false;
    std::string player_end; // how the player's game ended, once it has
    std::string rival_end;  // how the recorded game ended, once it has
};

// The column's lines: "you 1200", "rival 900", and each end once known.
std::vector<std::string> race_lines(const RaceFacts& f);

// Draws the column into `argb` (`size` pixels, 0xAARRGGBB): the recorded
// game's `pixels` (palette indices, `screen` pixels) scaled to the column's
// width at the top, the lines below.
void draw_race_column(std::vector<uint32_t>& argb, Size size, const std::vector<uint8_t>& pixels,
                      Size screen, const std::array<uint32_t, 16>& palette, const RaceFacts& f);

} // namespace qv
