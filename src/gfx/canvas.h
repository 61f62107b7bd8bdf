// Inside the screen device: where one drawing operation writes, and the
// pieces its shapes are made of. Only src/gfx uses this.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/device.h"
#include "gfx/figure.h"

namespace qv {

namespace raster {
// CIRCLE keeps outlines for the radii below this; the game's rings are all
// among them.
constexpr int OUTLINE_RADII = 64;
} // namespace raster

// CIRCLE's outlines on one screen size, for every radius below OUTLINE_RADII:
// each outline's pixels once, in two orders. By rows (top row first, left to
// right in a row) the rows within a clip rectangle's top and bottom are one
// run of the list; by columns (left column first, top to bottom), so are the
// columns within its sides.
struct EllipseOutlines {
    struct Radius {
        int b = 0;        // vertical semi-axis
        size_t first = 0; // its pixels in both orders' offsets and across
        size_t count = 0;
        size_t first_row = 0;    // in by_row.starts: rows -b..b, then the end
        size_t first_column = 0; // in by_column.starts: columns -r..r, then the end
    };
    std::array<Radius, raster::OUTLINE_RADII> radii{};
    PixelOrder by_row, by_column;
};

} // namespace qv

namespace qv::raster {

// The rectangle of screen pixels a primitive may write.
struct ClipRect {
    int x1, y1, x2, y2;
};

// Where one primitive draws: the framebuffer, the rectangle it may write, the
// pixels it has written so far and the device's write log (nullptr unless a
// benchmark listens), all held locally while it draws, so the compiler need
// not reload the device after every store; finish() adds the count to the
// device's.
struct Canvas {
    uint8_t* pixels;
    size_t width;
    ClipRect clip;
    std::vector<uint32_t>* log;
    uint64_t written = 0;
};

inline Canvas canvas_for(Device& d) {
    return {d.pixels.data(),
            static_cast<size_t>(d.width),
            {d.clip_x1, d.clip_y1, d.clip_x2, d.clip_y2},
            d.write_log};
}

inline void finish(Device& d, const Canvas& c) {
    d.pixels_written += c.written;
}

// True when the box from (x1, y1) to (x2, y2) lies wholly within the clip
// rectangle, so nothing drawn inside it needs checking.
inline bool inside(const ClipRect& c, int x1, int y1, int x2, int y2) {
    return std::min(x1, x2) >= c.x1 && std::max(x1, x2) <= c.x2 && std::min(y1, y2) >= c.y1 &&
           std::max(y1, y2) <= c.y2;
}

// True when the box from (x1, y1) to (x2, y2) misses the clip rectangle.
inline bool outside(const ClipRect& c, int x1, int y1, int x2, int y2) {
    return std::max(x1, x2) < c.x1 || std::min(x1, x2) > c.x2 || std::max(y1, y2) < c.y1 ||
           std::min(y1, y2) > c.y2;
}

// Appends the write of `color` at framebuffer index `at` to the log.
inline void note(const Canvas& c, size_t at, uint8_t color) {
    c.log->push_back(static_cast<uint32_t>(at) << 4 | color);
}

// Writes one pixel known to be within the clip rectangle.
inline void put(Canvas& c, int sx, int sy, uint8_t color) {
    const size_t at = static_cast<size_t>(sy) * c.width + static_cast<size_t>(sx);
    c.pixels[at] = color;
    ++c.written;
    if (c.log) note(c, at, color);
}

// Writes one pixel if it is within the clip rectangle.
inline void plot(Canvas& c, int sx, int sy, uint8_t color) {
    if (sx < c.clip.x1 || sx > c.clip.x2 || sy < c.clip.y1 || sy > c.clip.y2) return;
    put(c, sx, sy, color);
}

inline void hline(Canvas& c, int sx1, int sx2, int sy, uint8_t color) {
    if (sx1 > sx2) std::swap(sx1, sx2);
    if (sy < c.clip.y1 || sy > c.clip.y2) return;
    sx1 = std::max(sx1, c.clip.x1);
    sx2 = std::min(sx2, c.clip.x2);
    if (sx1 > sx2) return;
    const size_t first = static_cast<size_t>(sy) * c.width + static_cast<size_t>(sx1);
    const size_t count = static_cast<size_t>(sx2) - static_cast<size_t>(sx1) + 1;
    std::fill(c.pixels + first, c.pixels + first + count, color);
    c.written += count;
    if (c.log)
        for (size_t i = 0; i < count; ++i)
            note(c, first + i, color);
}

inline void vline(Canvas& c, int sx, int sy1, int sy2, uint8_t color) {
    if (sy1 > sy2) std::swap(sy1, sy2);
    if (sx < c.clip.x1 || sx > c.clip.x2) return;
    sy1 = std::max(sy1, c.clip.y1);
    sy2 = std::min(sy2, c.clip.y2);
    if (sy1 > sy2) return;
    // Held in locals: a store through a byte pointer could alias the canvas.
    const size_t width = c.width,
                 first = static_cast<size_t>(sy1) * width + static_cast<size_t>(sx);
    const size_t count = static_cast<size_t>(sy2) - static_cast<size_t>(sy1) + 1;
    uint8_t* p = c.pixels + first;
    for (size_t i = 0; i < count; ++i, p += width)
        *p = color;
    c.written += count;
    if (c.log)
        for (size_t i = 0; i < count; ++i)
            note(c, first + i * width, color);
}

// A line in screen coordinates, both ends included (line.cpp).
void draw_line(Canvas& c, int x1, int y1, int x2, int y2, uint8_t color);

// CIRCLE's outlines on one screen size (made in ellipse.cpp).
const EllipseOutlines* outlines_for_mode(size_t mode_index);

// at[off[i]] = color for i in 0..count-1, four at a time (a ring has some
// tens of pixels, and the loop's own steps would cost as much as the stores).
inline void store_all(uint8_t* at, const int32_t* off, size_t count, uint8_t color) {
    const int32_t* const fours_end = off + (count & ~size_t{3});
    const int32_t* const end = off + count;
    for (; off != fours_end; off += 4) {
        const int32_t a = off[0], b = off[1], c = off[2], d = off[3];
        at[a] = color;
        at[b] = color;
        at[c] = color;
        at[d] = color;
    }
    for (; off != end; ++off)
        at[*off] = color;
}

// CIRCLE's common case: a ring from the table that lies wholly within the
// clip rectangle, one store per pixel. False, drawing nothing, otherwise.
inline bool draw_whole_circle(Device& d, int cx, int cy, uint16_t r) {
    if (d.outlines == nullptr || r >= OUTLINE_RADII || d.write_log) return false;
    const EllipseOutlines::Radius& e = d.outlines->radii[r];
    if ((cx - r < d.clip_x1) | (cx + r > d.clip_x2) | (cy - e.b < d.clip_y1) |
        (cy + e.b > d.clip_y2))
        return false;
    // Held in locals: a store through a byte pointer could alias them.
    const size_t count = e.count;
    const int32_t* const off = d.outlines->by_row.offsets.data() + e.first;
    uint8_t* const at_centre = d.pixels.data() + static_cast<ptrdiff_t>(cy) * d.width + cx;
    const uint8_t color = d.color;
    store_all(at_centre, off, count, color);
    d.pixels_written += count;
    return true;
}

// Appends a shape's pixels, given as (line, across) pairs, to `order`
// sorted by line and then across, with where each of the lines first..last
// starts; a pixel's offset is line × width + across by rows (`rows`), or
// across × width + line by columns.
void add_in_order(PixelOrder& order, std::vector<std::pair<int, int>>& pixels, int first, int last,
                  int width, bool rows);

// One order of a shape's pixels (PixelOrder), its lines first..last from
// the centre; starts points at the first line's start.
struct OrderView {
    const int32_t* offsets;
    const int16_t* across;
    const uint32_t* starts;
    int first, last;
};

// Draws a shape given by rows and by columns centred on (cx, cy) in screen
// coordinates: every pixel within the clip rectangle, once per listing.
void draw_shape(Canvas& c, const OrderView& rows, const OrderView& columns, int cx, int cy,
                uint8_t color);

// The outline CIRCLE draws for radius r on this screen, centred on (cx, cy)
// in screen coordinates; each pixel of it is written once.
void draw_circle(Canvas& c, const Device& d, int cx, int cy, uint16_t r, uint8_t color);

} // namespace qv::raster
