// Figures: what several of the device's primitives draw around one point
// in one colour, kept as one list of pixels, so that drawing the whole is
// one run of stores however many rings and lines it is made of.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "gfx/device.h"

namespace qv {

// A shape's pixels around its centre, line by line: rows from the top, or
// columns from the left. The lines within a clip rectangle are one run.
struct PixelOrder {
    std::vector<int32_t> offsets; // a pixel's distance from the centre in the framebuffer
    std::vector<int16_t> across;  // its column (by rows) or row (by columns), from the centre
    std::vector<uint32_t> starts; // where each line begins, and where the last ends
};

struct Figure {
    bool usable = false;                          // made, and of parts the figure can hold
    int width = 0;                                // the screen width its offsets are for
    int left = 0, right = 0, top = 0, bottom = 0; // its box, from the centre
    PixelOrder by_row, by_column;
    std::vector<std::pair<int, int>> parts; // (x, y) of every pixel, while it is made
};

// Starts an empty figure for the screen `d` shows (open).
void begin_figure(Figure& f, const Device& d);
// Adds the pixels of CIRCLE(d, 0, 0, r), of a radius CIRCLE keeps outlines
// for (otherwise the figure is not usable).
void add_circle(Figure& f, const Device& d, uint16_t r);
// Adds the pixels of LINE(d, x1, y1, x2, y2), horizontal or vertical.
void add_line(Figure& f, int x1, int y1, int x2, int y2);
void end_figure(Figure& f);

// Draws the figure centred on (x, y) in the current colour: the pixels its
// parts would draw there, each as often as they would, in another order
// (one colour, so the picture is the same). False, drawing nothing, when
// the parts must be drawn one by one instead: a figure not usable or for
// another screen, a device that logs its writes (in the parts' order), or
// a figure the clip rectangle cuts both across and down (its parts, each
// cut on its own, are cheaper then).
bool DRAW_FIGURE(Device& d, const Figure& f, int x, int y);

} // namespace qv
