// Lines: Bresenham's walk, and its clipped form that computes the visible
// run instead of walking to it.
#include <cstdlib>

#include "gfx/canvas.h"

namespace qv::raster {

namespace {

// Bresenham from (x1, y1) to (x2, y2), both ends included. Every step moves
// one pixel along the longer axis and, when the error term says so, one along
// the shorter, so a line has max(|dx|, |dy|) + 1 pixels.
//
// Checked: the line crosses the clip rectangle's edge. Its pixels run
// monotonically in x and in y, so once it has left the rectangle it never
// comes back, and drawing stops there.
template <bool Checked>
void bresenham(Canvas& c, int x1, int y1, int x2, int y2, uint8_t color) {
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int step_x = x1 < x2 ? 1 : -1;
    const int step_y = y1 < y2 ? 1 : -1;
    // Held in locals: a store through a byte pointer could alias the canvas.
    uint8_t* const pixels = c.pixels;
    const size_t width = c.width;
    const ClipRect clip = c.clip;
    uint64_t written = 0;
    int err = dx + dy;
    int x = x1;
    int y = y1;
    // Writes (x, y); false once the line has left the clip rectangle.
    const auto draw = [&]() {
        if constexpr (Checked) {
            if (x < clip.x1 || x > clip.x2 || y < clip.y1 || y > clip.y2) return written == 0;
        }
        const size_t at = static_cast<size_t>(y) * width + static_cast<size_t>(x);
        pixels[at] = color;
        ++written;
        if (c.log) note(c, at, color);
        return true;
    };
    if (dx >= -dy) { // flat: x moves on every step, y when the error says so
        for (int n = dx; draw() && n > 0; --n) {
            const bool move_y = 2 * err <= dx;
            err += move_y ? dy + dx : dy;
            x += step_x;
            y += move_y ? step_y : 0;
        }
    } else { // steep: y moves on every step, x when the error says so
        for (int n = -dy; draw() && n > 0; --n) {
            const bool move_x = 2 * err >= dy;
            err += move_x ? dx + dy : dx;
            y += step_y;
            x += move_x ? step_x : 0;
        }
    }
    c.written += written;
}

// The same line as bresenham() with clipping, drawing only the visible run.
// After k steps along the major axis (length a, minor length b) the minor
// coordinate has moved m(k) = floor((2kb + a) / 2a) times, so the steps whose
// pixels lie inside the clip rectangle form one range that can be computed
// up front instead of walked.
void clipped_bresenham(Canvas& c, int x1, int y1, int x2, int y2, uint8_t color) {
    const bool flat = std::abs(x2 - x1) >= std::abs(y2 - y1);
    const int64_t a = flat ? std::abs(x2 - x1) : std::abs(y2 - y1);
    const int64_t b = flat ? std::abs(y2 - y1) : std::abs(x2 - x1);
    const int major0 = flat ? x1 : y1, minor0 = flat ? y1 : x1;
    const int major_step = (flat ? x1 < x2 : y1 < y2) ? 1 : -1;
    const int minor_step = (flat ? y1 < y2 : x1 < x2) ? 1 : -1;
    const int64_t major_lo = flat ? c.clip.x1 : c.clip.y1, major_hi = flat ? c.clip.x2 : c.clip.y2;
    const int64_t minor_lo = flat ? c.clip.y1 : c.clip.x1, minor_hi = flat ? c.clip.y2 : c.clip.x2;
    // Steps k in [first, last] keep the major coordinate inside.
    int64_t first = 0, last = a;
    if (major_step > 0) {
        first = std::max<int64_t>(first, major_lo - major0);
        last = std::min<int64_t>(last, major_hi - major0);
    } else {
        first = std::max<int64_t>(first, major0 - major_hi);
        last = std::min<int64_t>(last, major0 - major_lo);
    }
    // Minor moves m in [m_first, m_last] keep the minor coordinate inside.
    const int64_t m_first = minor_step > 0 ? minor_lo - minor0 : minor0 - minor_hi;
    const int64_t m_last = minor_step > 0 ? minor_hi - minor0 : minor0 - minor_lo;
    if (m_last < 0) return;
    if (b == 0) {
        if (m_first > 0) return;
    } else {
        // m(k) >= M  <=>  k >= (2aM - a) / 2b;  m(k) <= M  <=>  k < (2a(M + 1) - a) / 2b.
        if (m_first > 0) {
            const int64_t num = 2 * a * m_first - a;
            first = std::max(first, (num + 2 * b - 1) / (2 * b));
        }
        last = std::min(last, (2 * a * (m_last + 1) - a - 1) / (2 * b));
    }
    if (first > last) return;
    int64_t m = (2 * first * b + a) / (2 * a);
    int64_t err = a - b - first * b + m * a; // the walk's error term at step `first`
    int major = major0 + static_cast<int>(first) * major_step;
    int minor = minor0 + static_cast<int>(m) * minor_step;
    uint8_t* const pixels = c.pixels;
    const size_t width = c.width;
    for (int64_t k = first;; ++k) {
        const int x = flat ? major : minor, y = flat ? minor : major;
        const size_t at = static_cast<size_t>(y) * width + static_cast<size_t>(x);
        pixels[at] = color;
        if (c.log) note(c, at, color);
        if (k == last) break;
        const bool move = 2 * err <= a;
        err += move ? a - b : -b;
        major += major_step;
        minor += move ? minor_step : 0;
    }
    c.written += static_cast<uint64_t>(last - first + 1);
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
    if (inside(c.clip, x1, y1, x2, y2))
        bresenham<false>(c, x1, y1, x2, y2, color);
    else
        clipped_bresenham(c, x1, y1, x2, y2, color);
}

} // namespace qv::raster
