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
                std::vector<std::pair<int, int>> by_row, by_column; // (y, x) and (x, y)
                for_each_outline_pixel(r, e.b, [&](int x, int y) {
                    by_row.push_back({y, x});
                    by_column.push_back({x, y});
                });
                e.first = o.by_row.offsets.size();
                e.first_row = o.by_row.starts.size();
                e.first_column = o.by_column.starts.size();
                add_in_order(o.by_row, by_row, -e.b, e.b, screen.width, true);
                add_in_order(o.by_column, by_column, -r, r, screen.width, false);
                e.count = o.by_row.offsets.size() - e.first;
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
    const EllipseOutlines::Radius& e = outlines->radii[r];
    draw_shape(c,
               {outlines->by_row.offsets.data(), outlines->by_row.across.data(),
                outlines->by_row.starts.data() + e.first_row, -e.b, e.b},
               {outlines->by_column.offsets.data(), outlines->by_column.across.data(),
                outlines->by_column.starts.data() + e.first_column, -r, r},
               cx, cy, color);
}

} // namespace qv::raster
