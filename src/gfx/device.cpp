#include "gfx/device.h"

#include <algorithm>
#include <cstdlib>

#include "gfx/font8x8.h"

namespace qv {

namespace {

constexpr int16_t MEMORY_DRIVER = 1;
constexpr int16_t SOLIDFILL = 1;

// The rectangle of screen pixels a primitive may write: the viewport when
// clipping is on, always within the screen.
struct ClipRect {
    int x1, y1, x2, y2;
};

ClipRect clip_rect(const Device& d) {
    ClipRect c{0, 0, d.width - 1, d.height - 1};
    if (d.clip) {
        c.x1 = std::max(c.x1, d.vp_x1);
        c.y1 = std::max(c.y1, d.vp_y1);
        c.x2 = std::min(c.x2, d.vp_x2);
        c.y2 = std::min(c.y2, d.vp_y2);
    }
    return c;
}

// Where one primitive draws: the framebuffer, the rectangle it may write and
// the pixels it has written so far, all held locally while it draws (so the
// compiler need not reload the device after every pixel store); finish()
// adds the count to the device's.
struct Canvas {
    uint8_t* pixels;
    size_t width;
    ClipRect clip;
    uint64_t written = 0;
};

Canvas canvas_for(Device& d) {
    return {d.pixels.data(), static_cast<size_t>(d.width), clip_rect(d)};
}

void finish(Device& d, const Canvas& c) {
    d.pixels_written += c.written;
}

// True when the box from (x1, y1) to (x2, y2) lies wholly within the clip
// rectangle, so nothing drawn inside it needs checking.
bool inside(const ClipRect& c, int x1, int y1, int x2, int y2) {
    return std::min(x1, x2) >= c.x1 && std::max(x1, x2) <= c.x2 && std::min(y1, y2) >= c.y1 &&
           std::max(y1, y2) <= c.y2;
}

// True when the box from (x1, y1) to (x2, y2) misses the clip rectangle.
bool outside(const ClipRect& c, int x1, int y1, int x2, int y2) {
    return std::max(x1, x2) < c.x1 || std::min(x1, x2) > c.x2 || std::max(y1, y2) < c.y1 ||
           std::min(y1, y2) > c.y2;
}

// Writes one pixel known to be within the clip rectangle.
inline void put(Canvas& c, int sx, int sy, uint8_t color) {
    c.pixels[static_cast<size_t>(sy) * c.width + static_cast<size_t>(sx)] = color;
    ++c.written;
}

// Writes one pixel if it is within the clip rectangle.
inline void plot(Canvas& c, int sx, int sy, uint8_t color) {
    if (sx < c.clip.x1 || sx > c.clip.x2 || sy < c.clip.y1 || sy > c.clip.y2) return;
    put(c, sx, sy, color);
}

// Writes through put() when the whole shape is known to be inside, else
// through plot(): the same pixels either way.
template <bool Checked>
inline void pixel(Canvas& c, int sx, int sy, uint8_t color) {
    if constexpr (Checked)
        plot(c, sx, sy, color);
    else
        put(c, sx, sy, color);
}

void hline(Canvas& c, int sx1, int sx2, int sy, uint8_t color) {
    if (sx1 > sx2) std::swap(sx1, sx2);
    if (sy < c.clip.y1 || sy > c.clip.y2) return;
    sx1 = std::max(sx1, c.clip.x1);
    sx2 = std::min(sx2, c.clip.x2);
    if (sx1 > sx2) return;
    uint8_t* row = c.pixels + static_cast<size_t>(sy) * c.width;
    std::fill(row + sx1, row + sx2 + 1, color);
    c.written += static_cast<uint64_t>(sx2 - sx1 + 1);
}

void vline(Canvas& c, int sx, int sy1, int sy2, uint8_t color) {
    if (sy1 > sy2) std::swap(sy1, sy2);
    if (sx < c.clip.x1 || sx > c.clip.x2) return;
    sy1 = std::max(sy1, c.clip.y1);
    sy2 = std::min(sy2, c.clip.y2);
    if (sy1 > sy2) return;
    uint8_t* p = c.pixels + static_cast<size_t>(sy1) * c.width + static_cast<size_t>(sx);
    for (int y = sy1; y <= sy2; ++y, p += c.width)
        *p = color;
    c.written += static_cast<uint64_t>(sy2 - sy1 + 1);
}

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
        pixels[static_cast<size_t>(y) * width + static_cast<size_t>(x)] = color;
        ++written;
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
        pixels[static_cast<size_t>(y) * width + static_cast<size_t>(x)] = color;
        if (k == last) break;
        const bool move = 2 * err <= a;
        err += move ? a - b : -b;
        major += major_step;
        minor += move ? minor_step : 0;
    }
    c.written += static_cast<uint64_t>(last - first + 1);
}

// A line in screen coordinates, both ends included.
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

// The outline's point (x, y) in each quadrant, each pixel once.
template <bool Checked>
inline void plot4(Canvas& c, int cx, int cy, int x, int y, uint8_t color) {
    pixel<Checked>(c, cx + x, cy + y, color);
    if (x != 0) pixel<Checked>(c, cx - x, cy + y, color);
    if (y != 0) {
        pixel<Checked>(c, cx + x, cy - y, color);
        if (x != 0) pixel<Checked>(c, cx - x, cy - y, color);
    }
}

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

// One quarter of the outline, mirrored by (sx, sy). The quarters share the
// points on the axes; each axis point belongs to the first quarter that has
// it, so every pixel is written once.
template <bool Checked>
void ellipse_quarter(Canvas& c, int cx, int cy, int a, int b, int sx, int sy, uint8_t color) {
    const bool skip_x0 = sx < 0, skip_y0 = sy < 0;
    walk_ellipse(a, b, [&c, cx, cy, sx, sy, skip_x0, skip_y0, color](int x, int y) {
        if ((skip_x0 && x == 0) || (skip_y0 && y == 0)) return;
        pixel<Checked>(c, cx + sx * x, cy + sy * y, color);
    });
}

// An ellipse outline with semi-axes a (horizontal) and b (vertical), centred
// on (cx, cy) in screen coordinates. Each pixel of the outline is written once.
void draw_ellipse(Canvas& c, int cx, int cy, int a, int b, uint8_t color) {
    if (outside(c.clip, cx - a, cy - b, cx + a, cy + b)) return;
    if (a == 0) {
        vline(c, cx, cy - b, cy + b, color);
        return;
    }
    if (b == 0) {
        hline(c, cx - a, cx + a, cy, color);
        return;
    }
    if (inside(c.clip, cx - a, cy - b, cx + a, cy + b)) {
        walk_ellipse(a, b,
                     [&c, cx, cy, color](int x, int y) { plot4<false>(c, cx, cy, x, y, color); });
        return;
    }
    // Partly visible: draw each quarter by itself, skipping those wholly
    // outside and checking only those that cross the clip rectangle's edge.
    for (const int sy : {1, -1})
        for (const int sx : {1, -1}) {
            const int x2 = cx + sx * a, y2 = cy + sy * b;
            if (outside(c.clip, cx, cy, x2, y2)) continue;
            if (inside(c.clip, cx, cy, x2, y2))
                ellipse_quarter<false>(c, cx, cy, a, b, sx, sy, color);
            else
                ellipse_quarter<true>(c, cx, cy, a, b, sx, sy, color);
        }
}

} // namespace

void INITGRAPH(Device& d, int16_t& driver, int16_t& mode, std::string_view driver_dir) {
    // Our device needs no driver files; any directory, "TP\BGI" included, is fine.
    (void)driver_dir;
    d.open = false;
    if (!d.display_present) {
        d.status = GR_NO_DISPLAY;
        return;
    }
    if (!is_supported_mode(d.display)) {
        d.status = GR_BAD_MODE;
        return;
    }
    // Detection (or any driver asked for) ends on our one memory driver.
    driver = MEMORY_DRIVER;
    mode = 0;
    for (size_t i = 0; i < std::size(SUPPORTED_MODES); ++i)
        if (SUPPORTED_MODES[i].width == d.display.width &&
            SUPPORTED_MODES[i].height == d.display.height)
            mode = static_cast<int16_t>(i);
    d.width = d.display.width;
    d.height = d.display.height;
    d.pixels.assign(static_cast<size_t>(d.width) * static_cast<size_t>(d.height), 0);
    d.vp_x1 = 0;
    d.vp_y1 = 0;
    d.vp_x2 = d.width - 1;
    d.vp_y2 = d.height - 1;
    d.clip = true;
    d.color = WHITE;
    d.line_style = SOLIDLN;
    d.line_thickness = NORMWIDTH;
    d.fill_style = SOLIDFILL;
    d.fill_color = WHITE;
    d.pixels_written = 0;
    d.status = GROK;
    d.open = true;
}

int16_t GRAPHRESULT(const Device& d) {
    return d.status;
}

std::string GRAPHERRORMSG(const Device& d, int16_t status) {
    switch (status) {
    case GROK:
        return "no error";
    case GR_NO_DISPLAY:
        return d.absent_reason.empty() ? "no graphics display found"
                                       : "no graphics display found (" + d.absent_reason + ")";
    case GR_BAD_MODE:
        return "display size " + mode_text(d.display) + " is not supported";
    case GR_NOT_ENOUGH_MEM:
        return "not enough memory for the screen";
    default:
        return "graphics error " + std::to_string(status);
    }
}

int16_t GETMAXX(const Device& d) {
    return static_cast<int16_t>(d.width - 1);
}
int16_t GETMAXY(const Device& d) {
    return static_cast<int16_t>(d.height - 1);
}

void SETVIEWPORT(Device& d, int x1, int y1, int x2, int y2, int16_t clip) {
    d.vp_x1 = x1;
    d.vp_y1 = y1;
    d.vp_x2 = x2;
    d.vp_y2 = y2;
    d.clip = clip != CLIPOFF;
}

void SETCOLOR(Device& d, uint8_t color) {
    d.color = color & 0x0F;
}

void SETLINESTYLE(Device& d, int16_t style, uint16_t pattern, int16_t thickness) {
    (void)pattern; // only solid lines are drawn
    d.line_style = style;
    d.line_thickness = thickness;
}

void SETFILLSTYLE(Device& d, int16_t style, uint8_t color) {
    d.fill_style = style;
    d.fill_color = color & 0x0F;
}

void LINE(Device& d, int x1, int y1, int x2, int y2) {
    if (!d.open) return;
    Canvas c = canvas_for(d);
    draw_line(c, x1 + d.vp_x1, y1 + d.vp_y1, x2 + d.vp_x1, y2 + d.vp_y1, d.color);
    finish(d, c);
}

void RECTANGLE(Device& d, int x1, int y1, int x2, int y2) {
    if (!d.open) return;
    Canvas c = canvas_for(d);
    const int ox = d.vp_x1, oy = d.vp_y1;
    draw_line(c, x1 + ox, y1 + oy, x2 + ox, y1 + oy, d.color);
    draw_line(c, x2 + ox, y1 + oy, x2 + ox, y2 + oy, d.color);
    draw_line(c, x2 + ox, y2 + oy, x1 + ox, y2 + oy, d.color);
    draw_line(c, x1 + ox, y2 + oy, x1 + ox, y1 + oy, d.color);
    finish(d, c);
}

int circle_y_radius(const Device& d, uint16_t r) {
    // A pixel is (4 / width) wide and (3 / height) tall on a 4:3 picture, so
    // the vertical semi-axis is r * 4 * height / (3 * width), rounded.
    const int64_t num = static_cast<int64_t>(r) * 4 * d.height;
    const int64_t den = static_cast<int64_t>(3) * d.width;
    return static_cast<int>((2 * num + den) / (2 * den));
}

void CIRCLE(Device& d, int x, int y, uint16_t r) {
    if (!d.open) return;
    Canvas c = canvas_for(d);
    draw_ellipse(c, x + d.vp_x1, y + d.vp_y1, r, circle_y_radius(d, r), d.color);
    finish(d, c);
}

void BAR(Device& d, int x1, int y1, int x2, int y2) {
    if (!d.open) return;
    Canvas c = canvas_for(d);
    const uint8_t color = d.fill_style == EMPTYFILL ? 0 : d.fill_color;
    int sy1 = y1 + d.vp_y1, sy2 = y2 + d.vp_y1;
    if (sy1 > sy2) std::swap(sy1, sy2);
    for (int sy = sy1; sy <= sy2; ++sy)
        hline(c, x1 + d.vp_x1, x2 + d.vp_x1, sy, color);
    finish(d, c);
}

void PUTPIXEL(Device& d, int x, int y, uint8_t color) {
    if (!d.open) return;
    Canvas c = canvas_for(d);
    plot(c, x + d.vp_x1, y + d.vp_y1, color & 0x0F);
    finish(d, c);
}

void OUTTEXTXY(Device& d, int x, int y, std::string_view text) {
    if (!d.open) return;
    Canvas c = canvas_for(d);
    const uint8_t color = d.color;
    int sx = x + d.vp_x1;
    const int sy = y + d.vp_y1;
    for (char ch : text) {
        const Glyph& g = glyph_for(static_cast<uint8_t>(ch));
        if (sx + 7 >= c.clip.x1 && sx <= c.clip.x2) {
            for (int row = 0; row < 8; ++row) {
                const uint8_t bits = g[static_cast<size_t>(row)];
                if (bits == 0) continue;
                for (int col = 0; col < 8; ++col)
                    if (bits & (0x80u >> col)) plot(c, sx + col, sy + row, color);
            }
        }
        sx += 8;
    }
    finish(d, c);
}

void CLOSEGRAPH(Device& d) {
    // The picture stays in memory, so a front end can still show or save it.
    d.open = false;
}

uint8_t pixel_at(const Device& d, int x, int y) {
    if (x < 0 || y < 0 || x >= d.width || y >= d.height) return 0;
    return d.pixels[static_cast<size_t>(y) * static_cast<size_t>(d.width) + static_cast<size_t>(x)];
}

} // namespace qv
