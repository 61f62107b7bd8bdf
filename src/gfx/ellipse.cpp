// CIRCLE's outlines: the midpoint ellipse, walked once per screen size and
// radius and kept as a list of pixels, so that drawing a ring is one store
// per pixel (the bullets' and the target's rings are most of what a frame
// draws).
#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "gfx/canvas.h"

namespace qv::raster {

namespace {

// Midpoint ellipse with semi-axes a, b > 0 (horizontal, vertical): calls
// visit(x, y) for each point of the outline's quarter with x, y >= 0, in order.
template <typename Visit>
void walk_ellipse(int a, int b, Visit&& visit) {
    const int64_t a2 = static_cast<int64_t>(a) * a;
    const int64_t b2 = static_cast<int64_t>(b) * b;
    int64_t x = 0;
    int64_t y = b;
    // Decision values are kept four times as large, so they stay integers.
    int64_t dx = 2 * b2 * x;
    int64_t dy = 2 * a2 * y;
    int64_t d1 = 4 * b2 - 4 * a2 * b + a2;
    while (dx < dy) {
        visit(static_cast<int>(x), static_cast<int>(y));
        ++x;
        dx += 2 * b2;
        if (d1 < 0) {
            d1 += 4 * (dx + b2);
        } else {
            --y;
            dy -= 2 * a2;
            d1 += 4 * (dx - dy + b2);
        }
    }
    int64_t d2 = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
    while (y >= 0) {
        visit(static_cast<int>(x), static_cast<int>(y));
        --y;
        dy -= 2 * a2;
        if (d2 > 0) {
            d2 += 4 * (a2 - dy);
        } else {
            ++x;
            dx += 2 * b2;
            d2 += 4 * (dx - dy + a2);
        }
    }
}

// Calls visit(x, y) once for every pixel of the outline with semi-axes
// a, b >= 0 centred on (0, 0): the quarter mirrored into all four, the
// points on the axes once; a flat outline is a line.
template <typename Visit>
void for_each_outline_pixel(int a, int b, Visit&& visit) {
    if (a == 0) {
        for (int y = -b; y <= b; ++y)
            visit(0, y);
        return;
    }
    if (b == 0) {
        for (int x = -a; x <= a; ++x)
            visit(x, 0);
        return;
    }
    walk_ellipse(a, b, [&visit](int x, int y) {
        visit(x, y);
        if (x != 0) visit(-x, y);
        if (y != 0) {
            visit(x, -y);
            if (x != 0) visit(-x, -y);
        }
    });
}

} // namespace

const EllipseOutlines* outlines_for_mode(size_t mode_index) {
    // Made on the first start-up, for every screen at once; never changed.
    static const auto all = [] {
        std::array<EllipseOutlines, std::size(SUPPORTED_MODES)> out;
        for (size_t m = 0; m < out.size(); ++m) {
            EllipseOutlines& o = out[m];
            Device screen;
            screen.width = SUPPORTED_MODES[m].width;
            screen.height = SUPPORTED_MODES[m].height;
            for (int r = 0; r < OUTLINE_RADII; ++r) {
                EllipseOutlines::Radius& e = o.radii[static_cast<size_t>(r)];
                e.b = circle_y_radius(screen, static_cast<uint16_t>(r));
                e.first = o.offsets.size();
                std::vector<std::pair<int, int>> pixels; // (y, x), sorted
                for_each_outline_pixel(r, e.b, [&pixels](int x, int y) {
                    pixels.push_back({y, x});
                });
                std::sort(pixels.begin(), pixels.end());
                e.first_row = o.row_starts.size();
                size_t next = 0;
                for (int y = -e.b; y <= e.b; ++y) {
                    o.row_starts.push_back(static_cast<uint32_t>(e.first + next));
                    for (; next < pixels.size() && pixels[next].first == y; ++next) {
                        o.offsets.push_back(y * screen.width + pixels[next].second);
                        o.xs.push_back(static_cast<int16_t>(pixels[next].second));
                    }
                }
                o.row_starts.push_back(static_cast<uint32_t>(e.first + next));
                e.count = o.offsets.size() - e.first;
            }
        }
        return out;
    }();
    return mode_index < all.size() ? &all[mode_index] : nullptr;
}

void draw_circle(Canvas& c, const Device& d, int cx, int cy, uint16_t r, uint8_t color) {
    const EllipseOutlines* outlines = d.outlines;
    if (outlines == nullptr || r >= OUTLINE_RADII) {
        const int b = circle_y_radius(d, r);
        if (outside(c.clip, cx - r, cy - b, cx + r, cy + b)) return;
        for_each_outline_pixel(
            r, b, [&c, cx, cy, color](int x, int y) { plot(c, cx + x, cy + y, color); });
        return;
    }
    // Copies in locals: a store through a byte pointer could alias them.
    const EllipseOutlines::Radius e = outlines->radii[r];
    if (outside(c.clip, cx - r, cy - e.b, cx + r, cy + e.b)) return;
    uint8_t* const pixels = c.pixels;
    const size_t width = c.width;
    std::vector<uint32_t>* const log = c.log;
    if (!inside(c.clip, cx - r, cy - e.b, cx + r, cy + e.b)) {
        // Partly visible: only the rows within the clip rectangle, and
        // each pixel checked against its sides if the ring crosses them.
        const ClipRect clip = c.clip;
        const uint32_t* const row_starts = outlines->row_starts.data() + e.first_row;
        const size_t first = row_starts[std::max(cy - e.b, clip.y1) - (cy - e.b)];
        const size_t end = row_starts[std::min(cy + e.b, clip.y2) - (cy - e.b) + 1];
        const ptrdiff_t centre = static_cast<ptrdiff_t>(cy) * static_cast<ptrdiff_t>(width) + cx;
        uint8_t* const at_centre = pixels + centre;
        const int32_t* const off = outlines->offsets.data();
        const int16_t* const xs = outlines->xs.data();
        uint64_t written = 0;
        if (cx - r >= clip.x1 && cx + r <= clip.x2) {
            for (size_t i = first; i < end; ++i)
                at_centre[off[i]] = color;
            written = end - first;
        } else {
            for (size_t i = first; i < end; ++i) {
                const int x = cx + xs[i];
                if (x < clip.x1 || x > clip.x2) continue;
                at_centre[off[i]] = color;
                ++written;
            }
        }
        c.written += written;
        if (log)
            for (size_t i = first; i < end; ++i)
                if (const int x = cx + xs[i]; x >= clip.x1 && x <= clip.x2)
                    note(c, static_cast<size_t>(centre + off[i]), color);
        return;
    }
    const ptrdiff_t centre = static_cast<ptrdiff_t>(cy) * static_cast<ptrdiff_t>(width) + cx;
    uint8_t* const at_centre = pixels + centre;
    const int32_t* const off = outlines->offsets.data() + e.first;
    for (size_t i = 0; i < e.count; ++i)
        at_centre[off[i]] = color;
    c.written += e.count;
    if (log)
        for (size_t i = 0; i < e.count; ++i)
            note(c, static_cast<size_t>(centre + off[i]), color);
}

} // namespace qv::raster
