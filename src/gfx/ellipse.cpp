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

// Appends an outline's pixels, given as (line, across) pairs, to `order`
// sorted by line and then across, with where each of the lines -half..half
// starts; offset(line, across) gives a pixel's distance in the framebuffer.
template <typename Offset>
void add_in_order(EllipseOutlines::Order& order, std::vector<std::pair<int, int>>& pixels, int half,
                  Offset offset) {
    std::sort(pixels.begin(), pixels.end());
    const size_t base = order.offsets.size();
    size_t next = 0;
    for (int line = -half; line <= half; ++line) {
        order.starts.push_back(static_cast<uint32_t>(base + next));
        for (; next < pixels.size() && pixels[next].first == line; ++next) {
            order.offsets.push_back(offset(line, pixels[next].second));
            order.across.push_back(static_cast<int16_t>(pixels[next].second));
        }
    }
    order.starts.push_back(static_cast<uint32_t>(base + next));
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
                add_in_order(o.by_row, by_row, e.b,
                             [&screen](int y, int x) { return y * screen.width + x; });
                add_in_order(o.by_column, by_column, r,
                             [&screen](int x, int y) { return y * screen.width + x; });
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
    // Copies in locals: a store through a byte pointer could alias them.
    const EllipseOutlines::Radius e = outlines->radii[r];
    if (outside(c.clip, cx - r, cy - e.b, cx + r, cy + e.b)) return;
    uint8_t* const pixels = c.pixels;
    const size_t width = c.width;
    std::vector<uint32_t>* const log = c.log;
    if (!inside(c.clip, cx - r, cy - e.b, cx + r, cy + e.b)) {
        // Partly visible. The rows within the clip rectangle are one run of
        // the pixels by rows, the columns within it one run by columns. A
        // ring cut on one axis only draws that axis's run unchecked; one cut
        // on both draws the shorter run, checking each pixel on the other.
        const ClipRect clip = c.clip;
        const auto run = [&](const EllipseOutlines::Order& order, size_t first_line, int half,
                             int lo, int hi) {
            const uint32_t* const starts = order.starts.data() + first_line;
            return std::pair<size_t, size_t>{starts[std::clamp(lo, -half, half + 1) + half],
                                             starts[std::clamp(hi, -half - 1, half) + half + 1]};
        };
        const auto [row_first, row_end] =
            run(outlines->by_row, e.first_row, e.b, clip.y1 - cy, clip.y2 - cy);
        const auto [column_first, column_end] =
            run(outlines->by_column, e.first_column, r, clip.x1 - cx, clip.x2 - cx);
        const bool cut_across = cx - r < clip.x1 || cx + r > clip.x2;
        const bool cut_down = cy - e.b < clip.y1 || cy + e.b > clip.y2;
        const bool by_rows =
            !cut_across || (cut_down && row_end - row_first <= column_end - column_first);
        const EllipseOutlines::Order& order = by_rows ? outlines->by_row : outlines->by_column;
        const size_t first = by_rows ? row_first : column_first;
        const size_t end = std::max(first, by_rows ? row_end : column_end);
        // The other axis's bounds, relative to the centre, if it is cut too.
        const bool checked = cut_across && cut_down;
        const int lo = by_rows ? clip.x1 - cx : clip.y1 - cy;
        const int hi = by_rows ? clip.x2 - cx : clip.y2 - cy;
        const ptrdiff_t centre = static_cast<ptrdiff_t>(cy) * static_cast<ptrdiff_t>(width) + cx;
        uint8_t* const at_centre = pixels + centre;
        const int32_t* const off = order.offsets.data();
        const int16_t* const across = order.across.data();
        uint64_t written = 0;
        if (!checked) {
            store_all(at_centre, off + first, end - first, color);
            written = end - first;
        } else {
            // Inside and outside alternate along a row too often for a
            // branch to guess: a pixel outside is stored to `spill` instead.
            uint8_t spill = 0;
            const uintptr_t centre_at =
                reinterpret_cast<uintptr_t>(pixels) + static_cast<uintptr_t>(centre);
            for (size_t i = first; i < end; ++i) {
                const intptr_t out = outside_mask(lo, across[i], hi);
                *pixel_or_spill(centre_at + static_cast<uintptr_t>(static_cast<intptr_t>(off[i])),
                                out, &spill) = color;
                written += static_cast<uint64_t>(out + 1);
            }
        }
        c.written += written;
        if (log)
            for (size_t i = first; i < end; ++i)
                if (!checked || (across[i] >= lo && across[i] <= hi))
                    note(c, static_cast<size_t>(centre + off[i]), color);
        return;
    }
    const ptrdiff_t centre = static_cast<ptrdiff_t>(cy) * static_cast<ptrdiff_t>(width) + cx;
    uint8_t* const at_centre = pixels + centre;
    const int32_t* const off = outlines->by_row.offsets.data() + e.first;
    store_all(at_centre, off, e.count, color);
    c.written += e.count;
    if (log)
        for (size_t i = 0; i < e.count; ++i)
            note(c, static_cast<size_t>(centre + off[i]), color);
}

} // namespace qv::raster
