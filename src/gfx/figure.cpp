// Shapes kept as lists of pixels in two orders (CIRCLE's outlines and the
// figures), and drawing one within the clip rectangle.
#include "gfx/figure.h"

#include <algorithm>
#include <cstdlib>

#include "gfx/canvas.h"

namespace qv {

namespace raster {

void add_in_order(PixelOrder& order, std::vector<std::pair<int, int>>& pixels, int first, int last,
                  int width, bool rows) {
    // Counted into their lines, then each line sorted: a figure is made at
    // every start-up, and one sort of all its pixels would cost more.
    const size_t lines = static_cast<size_t>(last) - static_cast<size_t>(first) + 1;
    const size_t base = order.offsets.size();
    const size_t starts_base = order.starts.size();
    order.starts.resize(starts_base + lines + 1, 0);
    uint32_t* const starts = order.starts.data() + starts_base;
    for (const auto& p : pixels)
        ++starts[static_cast<size_t>(p.first - first) + 1];
    for (size_t i = 0; i < lines; ++i)
        starts[i + 1] += starts[i];
    std::vector<int> across(pixels.size());
    std::vector<uint32_t> fill(starts, starts + lines);
    for (const auto& p : pixels)
        across[fill[static_cast<size_t>(p.first - first)]++] = p.second;
    order.offsets.resize(base + pixels.size());
    order.across.resize(base + pixels.size());
    for (size_t i = 0; i < lines; ++i) {
        std::sort(across.begin() + starts[i], across.begin() + starts[i + 1]);
        const int line = first + static_cast<int>(i);
        for (uint32_t k = starts[i]; k < starts[i + 1]; ++k) {
            order.offsets[base + k] = rows ? line * width + across[k] : across[k] * width + line;
            order.across[base + k] = static_cast<int16_t>(across[k]);
        }
    }
    for (size_t i = 0; i <= lines; ++i)
        starts[i] += static_cast<uint32_t>(base);
}

void draw_shape(Canvas& c, const OrderView& rows, const OrderView& columns, int cx, int cy,
                uint8_t color) {
    const ClipRect clip = c.clip;
    const int left = cx + columns.first, right = cx + columns.last;
    const int top = cy + rows.first, bottom = cy + rows.last;
    if (outside(clip, left, top, right, bottom)) return;
    // Held in locals: a store through a byte pointer could alias the canvas.
    uint8_t* const pixels = c.pixels;
    std::vector<uint32_t>* const log = c.log;
    const ptrdiff_t centre = static_cast<ptrdiff_t>(cy) * static_cast<ptrdiff_t>(c.width) + cx;
    uint8_t* const at_centre = pixels + centre;
    const bool cut_across = left < clip.x1 || right > clip.x2;
    const bool cut_down = top < clip.y1 || bottom > clip.y2;
    // The lines lo..hi (from the centre) of an order are one run of it.
    const auto run = [](const OrderView& o, int lo, int hi) {
        const int a = std::clamp(lo, o.first, o.last + 1) - o.first;
        const int b = std::clamp(hi, o.first - 1, o.last) - o.first + 1;
        return std::pair<size_t, size_t>{o.starts[a], o.starts[std::max(a, b)]};
    };
    // A shape cut on one axis only draws that axis's run unchecked; one cut
    // on both draws the shorter run, checking each pixel on the other axis.
    const auto [row_first, row_end] = run(rows, clip.y1 - cy, clip.y2 - cy);
    const auto [column_first, column_end] =
        cut_across ? run(columns, clip.x1 - cx, clip.x2 - cx) : std::pair<size_t, size_t>{0, 0};
    const bool by_rows =
        !cut_across || (cut_down && row_end - row_first <= column_end - column_first);
    const OrderView& order = by_rows ? rows : columns;
    const size_t first = by_rows ? row_first : column_first;
    const size_t end = by_rows ? row_end : column_end;
    const bool checked = cut_across && cut_down;
    // The other axis's bounds, from the centre, when it is cut too.
    const int lo = by_rows ? clip.x1 - cx : clip.y1 - cy;
    const int hi = by_rows ? clip.x2 - cx : clip.y2 - cy;
    const int32_t* const off = order.offsets;
    const int16_t* const across = order.across;
    uint64_t written = 0;
    if (!checked) {
        store_all(at_centre, off + first, end - first, color);
        written = end - first;
    } else {
        // Inside and outside alternate along a line too often for a branch
        // to guess: a pixel outside is stored to `spill` instead.
        uint8_t spill = 0;
        const uintptr_t centre_at =
            reinterpret_cast<uintptr_t>(pixels) + static_cast<uintptr_t>(centre);
        for (size_t i = first; i < end; ++i) {
            const intptr_t out = outside_mask(lo, across[i], hi);
            *pixel_or_spill(centre_at + static_cast<uintptr_t>(static_cast<intptr_t>(off[i])), out,
                            &spill) = color;
            written += static_cast<uint64_t>(out + 1);
        }
    }
    c.written += written;
    if (log)
        for (size_t i = first; i < end; ++i)
            if (!checked || (across[i] >= lo && across[i] <= hi))
                note(c, static_cast<size_t>(centre + off[i]), color);
}

} // namespace raster

void begin_figure(Figure& f, const Device& d) {
    f = Figure{};
    f.usable = d.open && d.outlines != nullptr;
    f.width = d.width;
}

void add_circle(Figure& f, const Device& d, uint16_t r) {
    if (d.outlines == nullptr || r >= raster::OUTLINE_RADII) {
        f.usable = false;
        return;
    }
    const EllipseOutlines& o = *d.outlines;
    const EllipseOutlines::Radius& e = o.radii[r];
    for (int y = -e.b; y <= e.b; ++y) {
        const size_t line = e.first_row + static_cast<size_t>(y + e.b);
        for (uint32_t i = o.by_row.starts[line]; i < o.by_row.starts[line + 1]; ++i)
            f.parts.push_back({o.by_row.across[i], y});
    }
}

void add_line(Figure& f, int x1, int y1, int x2, int y2) {
    if (x1 != x2 && y1 != y2) {
        f.usable = false;
        return;
    }
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
            f.parts.push_back({x, y});
}

void end_figure(Figure& f) {
    if (f.usable && !f.parts.empty()) {
        std::vector<std::pair<int, int>> by_row, by_column; // (y, x) and (x, y)
        f.left = f.right = f.parts[0].first;
        f.top = f.bottom = f.parts[0].second;
        for (const auto& [x, y] : f.parts) {
            f.left = std::min(f.left, x);
            f.right = std::max(f.right, x);
            f.top = std::min(f.top, y);
            f.bottom = std::max(f.bottom, y);
            by_row.push_back({y, x});
            by_column.push_back({x, y});
        }
        raster::add_in_order(f.by_row, by_row, f.top, f.bottom, f.width, true);
        raster::add_in_order(f.by_column, by_column, f.left, f.right, f.width, false);
    } else {
        f.usable = false;
    }
    f.parts.clear();
    f.parts.shrink_to_fit();
}

bool DRAW_FIGURE(Device& d, const Figure& f, int x, int y) {
    if (!d.open || !f.usable || f.width != d.width || d.write_log) return false;
    const int cx = x + d.vp_x1, cy = y + d.vp_y1;
    // Cut across and down, the figure would check every pixel of a run;
    // its parts, each cut on its own, mostly need not.
    if ((cx + f.left < d.clip_x1 || cx + f.right > d.clip_x2) &&
        (cy + f.top < d.clip_y1 || cy + f.bottom > d.clip_y2))
        return false;
    if (d.changes.on) note_changed_box(d, cx + f.left, cy + f.top, cx + f.right, cy + f.bottom);
    raster::Canvas c = raster::canvas_for(d);
    raster::draw_shape(
        c,
        {f.by_row.offsets.data(), f.by_row.across.data(), f.by_row.starts.data(), f.top, f.bottom},
        {f.by_column.offsets.data(), f.by_column.across.data(), f.by_column.starts.data(), f.left,
         f.right},
        x + d.vp_x1, y + d.vp_y1, d.color);
    raster::finish(d, c);
    return true;
}

} // namespace qv
