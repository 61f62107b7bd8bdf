// Sharp scaling on the CPU, for windows drawn without a GPU: the screen
// enlarged by whole factors (nearest neighbour) and that filtered linearly
// down to the picture, computed in one step and only where the screen
// changed. Pure arithmetic on 0xXXRRGGBB pixels; no SDL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "driver/view.h"

namespace qv {

// One output position along an axis: the two screen positions it blends and
// the weight of the second, out of 256 (0: the first alone, and then
// second == first).
struct SharpTap {
    int first = 0;
    int second = 0;
    int weight = 0;
};

// The taps of an axis of `screen` pixels enlarged `factor` times and then
// filtered linearly to `size` pixels, sampling at pixel centres.
std::vector<SharpTap> sharp_taps(int screen, int factor, int size);

// Positions [first, last] along a row or column; empty when last < first.
struct Span {
    int first = 0;
    int last = -1;
};

struct SharpScaler {
    Size screen;
    Size picture;
    std::vector<SharpTap> columns;
    std::vector<SharpTap> rows;
    std::vector<uint32_t> wide;     // each screen row scaled across: screen.h x picture.w
    std::vector<Span> wide_changed; // per screen row: the columns of `wide` just redone
};

// Sets the scaler up for a screen and picture size (with the whole factors
// of prescale_factors).
void sharp_scaler_init(SharpScaler& s, Size screen, Size picture);

// Redoes the picture where it reads screen pixels that changed: `changed[y]`
// are the columns of screen row y that did (screen.h entries). `colours` is
// the whole screen (screen.w x screen.h); the picture goes to `out`, rows
// `pitch` pixels apart. The picture rectangles written are added to `rects`.
void sharp_scale(SharpScaler& s, const uint32_t* colours, const Span* changed, uint32_t* out,
                 size_t pitch, std::vector<Rect>& rects);

} // namespace qv
