// Lines: Bresenham's walk from one end to the other, both ends included.
// Every step moves one pixel along the longer (major) axis and, when the
// error term says so, one along the shorter (minor) one, so a line has
// max(|dx|, |dy|) + 1 pixels. A line that crosses the clip rectangle's edge
// walks only its visible steps, worked out up front.
#include <cstdlib>

#include "gfx/canvas.h"

namespace qv::raster {

namespace {

// Steps n more times from framebuffer index `at`, calling put(at) for the
// pixel there and at every step: major_stride along the major axis, plus
// minor_stride when the error term says so.
template <typename Put>
inline void walk(ptrdiff_t at, int64_t err, int64_t n, int64_t a, int64_t b, ptrdiff_t major_stride,
                 ptrdiff_t minor_stride, Put put) {
    for (;;) {
        put(at);
        if (n-- == 0) break;
        const bool move = 2 * err <= a;
        err += move ? a - b : -b;
        at += major_stride + (move ? minor_stride : 0);
    }
}

} // namespace

void draw_line(Canvas& c, int x1, int y1, int x2, int y2, uint8_t color) {
    if (y1 == y2) {
        hline(c, x1, x2, y1, color);
        return;
    }
    if (x1 == x2) {
        vline(c, x1, y1, y2, color);
        return;
    }
    if (outside(c.clip, x1, y1, x2, y2)) return;
    const bool flat = std::abs(x2 - x1) >= std::abs(y2 - y1);
    const int64_t a = flat ? std::abs(x2 - x1) : std::abs(y2 - y1);
    const int64_t b = flat ? std::abs(y2 - y1) : std::abs(x2 - x1);
    const int major0 = flat ? x1 : y1, minor0 = flat ? y1 : x1;
    const int major_step = (flat ? x1 < x2 : y1 < y2) ? 1 : -1;
    const int minor_step = (flat ? y1 < y2 : x1 < x2) ? 1 : -1;
    // The steps k in [first, last] are drawn: all of them, unless the line
    // crosses the clip rectangle's edge.
    int64_t first = 0, last = a;
    if (!inside(c.clip, x1, y1, x2, y2)) {
        const int64_t major_lo = flat ? c.clip.x1 : c.clip.y1;
        const int64_t major_hi = flat ? c.clip.x2 : c.clip.y2;
        const int64_t minor_lo = flat ? c.clip.y1 : c.clip.x1;
        const int64_t minor_hi = flat ? c.clip.y2 : c.clip.x2;
        // These keep the major coordinate inside.
        if (major_step > 0) {
            first = std::max<int64_t>(first, major_lo - major0);
            last = std::min<int64_t>(last, major_hi - major0);
        } else {
            first = std::max<int64_t>(first, major0 - major_hi);
            last = std::min<int64_t>(last, major0 - major_lo);
        }
        // After k steps the minor coordinate has moved m(k) = floor((2kb + a)
        // / 2a) times; moves m in [m_first, m_last] keep it inside.
        const int64_t m_first = minor_step > 0 ? minor_lo - minor0 : minor0 - minor_hi;
        const int64_t m_last = minor_step > 0 ? minor_hi - minor0 : minor0 - minor_lo;
        if (m_last < 0) return;
        if (m_first <= 0 && m_last >= b) {
            // The minor coordinate stays inside all the way (the cannon's
            // long sides, cut only by the field's bottom): nothing to divide.
        } else if (b == 0) {
            if (m_first > 0) return;
        } else {
            // m(k) >= M <=> k >= (2aM - a) / 2b;  m(k) <= M <=> k < (2a(M + 1) - a) / 2b.
            if (m_first > 0) {
                const int64_t num = 2 * a * m_first - a;
                first = std::max(first, (num + 2 * b - 1) / (2 * b));
            }
            last = std::min(last, (2 * a * (m_last + 1) - a - 1) / (2 * b));
        }
        if (first > last) return;
    }
    const int64_t m = first == 0 ? 0 : (2 * first * b + a) / (2 * a);
    const int64_t err = a - b - first * b + m * a; // the walk's error term at step `first`
    const int major = major0 + static_cast<int>(first) * major_step;
    const int minor = minor0 + static_cast<int>(m) * minor_step;
    const auto width = static_cast<ptrdiff_t>(c.width);
    const ptrdiff_t at =
        static_cast<ptrdiff_t>(flat ? minor : major) * width + (flat ? major : minor);
    const ptrdiff_t major_stride = flat ? major_step : major_step * width;
    const ptrdiff_t minor_stride = flat ? minor_step * width : minor_step;
    // Held in a local: a store through a byte pointer could alias the canvas.
    uint8_t* const pixels = c.pixels;
    if (c.log)
        walk(at, err, last - first, a, b, major_stride, minor_stride,
             [&c, pixels, color](ptrdiff_t i) {
                 pixels[i] = color;
                 note(c, static_cast<size_t>(i), color);
             });
    else
        walk(at, err, last - first, a, b, major_stride, minor_stride,
             [pixels, color](ptrdiff_t i) { pixels[i] = color; });
    c.written += static_cast<uint64_t>(last - first + 1);
}

} // namespace qv::raster
