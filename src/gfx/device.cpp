#include "gfx/device.h"

#include <algorithm>
#include <array>
#include <charconv>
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

// Plots one pixel given in screen coordinates.
inline void plot(Device& d, const ClipRect& c, int sx, int sy, uint8_t color) {
    if (sx < c.x1 || sx > c.x2 || sy < c.y1 || sy > c.y2) return;
    d.pixels[static_cast<size_t>(sy) * static_cast<size_t>(d.width) + static_cast<size_t>(sx)] =
        color;
    ++d.pixels_written;
}

void hline(Device& d, const ClipRect& c, int sx1, int sx2, int sy, uint8_t color) {
    if (sx1 > sx2) std::swap(sx1, sx2);
    if (sy < c.y1 || sy > c.y2) return;
    sx1 = std::max(sx1, c.x1);
    sx2 = std::min(sx2, c.x2);
    if (sx1 > sx2) return;
    uint8_t* row = d.pixels.data() + static_cast<size_t>(sy) * static_cast<size_t>(d.width);
    std::fill(row + sx1, row + sx2 + 1, color);
    d.pixels_written += static_cast<uint64_t>(sx2 - sx1 + 1);
}

void vline(Device& d, const ClipRect& c, int sx, int sy1, int sy2, uint8_t color) {
    if (sy1 > sy2) std::swap(sy1, sy2);
    if (sx < c.x1 || sx > c.x2) return;
    sy1 = std::max(sy1, c.y1);
    sy2 = std::min(sy2, c.y2);
    for (int y = sy1; y <= sy2; ++y)
        d.pixels[static_cast<size_t>(y) * static_cast<size_t>(d.width) + static_cast<size_t>(sx)] =
            color;
    if (sy2 >= sy1) d.pixels_written += static_cast<uint64_t>(sy2 - sy1 + 1);
}

// Bresenham from (x1, y1) to (x2, y2), both ends included, screen coordinates.
void draw_line(Device& d, const ClipRect& c, int x1, int y1, int x2, int y2, uint8_t color) {
    if (y1 == y2) {
        hline(d, c, x1, x2, y1, color);
        return;
    }
    if (x1 == x2) {
        vline(d, c, x1, y1, y2, color);
        return;
    }
    // Entirely outside the clip rectangle: nothing to do.
    if (std::max(x1, x2) < c.x1 || std::min(x1, x2) > c.x2 || std::max(y1, y2) < c.y1 ||
        std::min(y1, y2) > c.y2)
        return;
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int step_x = x1 < x2 ? 1 : -1;
    const int step_y = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1;
    int y = y1;
    for (;;) {
        plot(d, c, x, y, color);
        if (x == x2 && y == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += step_x;
        }
        if (e2 <= dx) {
            err += dx;
            y += step_y;
        }
    }
}

inline void plot4(Device& d, const ClipRect& c, int cx, int cy, int x, int y, uint8_t color) {
    plot(d, c, cx + x, cy + y, color);
    if (x != 0) plot(d, c, cx - x, cy + y, color);
    if (y != 0) {
        plot(d, c, cx + x, cy - y, color);
        if (x != 0) plot(d, c, cx - x, cy - y, color);
    }
}

// Midpoint ellipse with semi-axes a (horizontal) and b (vertical), centred on
// (cx, cy) in screen coordinates. Each pixel of the outline is written once.
void draw_ellipse(Device& d, const ClipRect& c, int cx, int cy, int a, int b, uint8_t color) {
    if (cx + a < c.x1 || cx - a > c.x2 || cy + b < c.y1 || cy - b > c.y2) return;
    if (a == 0) {
        vline(d, c, cx, cy - b, cy + b, color);
        return;
    }
    if (b == 0) {
        hline(d, c, cx - a, cx + a, cy, color);
        return;
    }
    const int64_t a2 = static_cast<int64_t>(a) * a;
    const int64_t b2 = static_cast<int64_t>(b) * b;
    int64_t x = 0;
    int64_t y = b;
    // Decision values are kept four times as large, so they stay integers.
    int64_t dx = 2 * b2 * x;
    int64_t dy = 2 * a2 * y;
    int64_t d1 = 4 * b2 - 4 * a2 * b + a2;
    while (dx < dy) {
        plot4(d, c, cx, cy, static_cast<int>(x), static_cast<int>(y), color);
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
        plot4(d, c, cx, cy, static_cast<int>(x), static_cast<int>(y), color);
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

std::string mode_text(Mode m) {
    return std::to_string(m.width) + "x" + std::to_string(m.height);
}

} // namespace

bool is_supported_mode(Mode m) {
    return std::any_of(std::begin(SUPPORTED_MODES), std::end(SUPPORTED_MODES),
                       [m](Mode s) { return s.width == m.width && s.height == m.height; });
}

bool parse_mode(std::string_view text, Mode& out, std::string& error) {
    std::string list;
    for (Mode m : SUPPORTED_MODES)
        list += (list.empty() ? "" : ", ") + mode_text(m);
    const auto x = text.find_first_of("xX");
    Mode m;
    bool ok = x != std::string_view::npos && x > 0 && x + 1 < text.size();
    if (ok) {
        const char* b = text.data();
        auto r1 = std::from_chars(b, b + x, m.width);
        auto r2 = std::from_chars(b + x + 1, b + text.size(), m.height);
        ok = r1.ec == std::errc() && r1.ptr == b + x && r2.ec == std::errc() &&
             r2.ptr == b + text.size();
    }
    if (!ok) {
        error = "bad mode '" + std::string(text) + "': expected WIDTHxHEIGHT, one of " + list;
        return false;
    }
    if (!is_supported_mode(m)) {
        error = "unsupported mode " + mode_text(m) + ": the game's 16-bit arithmetic holds for " +
                list + " only";
        return false;
    }
    out = m;
    return true;
}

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
    const ClipRect c = clip_rect(d);
    draw_line(d, c, x1 + d.vp_x1, y1 + d.vp_y1, x2 + d.vp_x1, y2 + d.vp_y1, d.color);
}

void RECTANGLE(Device& d, int x1, int y1, int x2, int y2) {
    if (!d.open) return;
    const ClipRect c = clip_rect(d);
    const int ox = d.vp_x1, oy = d.vp_y1;
    draw_line(d, c, x1 + ox, y1 + oy, x2 + ox, y1 + oy, d.color);
    draw_line(d, c, x2 + ox, y1 + oy, x2 + ox, y2 + oy, d.color);
    draw_line(d, c, x2 + ox, y2 + oy, x1 + ox, y2 + oy, d.color);
    draw_line(d, c, x1 + ox, y2 + oy, x1 + ox, y1 + oy, d.color);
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
    const ClipRect c = clip_rect(d);
    draw_ellipse(d, c, x + d.vp_x1, y + d.vp_y1, r, circle_y_radius(d, r), d.color);
}

void BAR(Device& d, int x1, int y1, int x2, int y2) {
    if (!d.open) return;
    const ClipRect c = clip_rect(d);
    const uint8_t color = d.fill_style == EMPTYFILL ? 0 : d.fill_color;
    int sy1 = y1 + d.vp_y1, sy2 = y2 + d.vp_y1;
    if (sy1 > sy2) std::swap(sy1, sy2);
    for (int sy = sy1; sy <= sy2; ++sy)
        hline(d, c, x1 + d.vp_x1, x2 + d.vp_x1, sy, color);
}

void PUTPIXEL(Device& d, int x, int y, uint8_t color) {
    if (!d.open) return;
    plot(d, clip_rect(d), x + d.vp_x1, y + d.vp_y1, color & 0x0F);
}

void OUTTEXTXY(Device& d, int x, int y, std::string_view text) {
    if (!d.open) return;
    const ClipRect c = clip_rect(d);
    int sx = x + d.vp_x1;
    const int sy = y + d.vp_y1;
    for (char ch : text) {
        const Glyph& g = glyph_for(static_cast<uint8_t>(ch));
        if (sx + 7 >= c.x1 && sx <= c.x2) {
            for (int row = 0; row < 8; ++row) {
                const uint8_t bits = g[static_cast<size_t>(row)];
                if (bits == 0) continue;
                for (int col = 0; col < 8; ++col)
                    if (bits & (0x80u >> col)) plot(d, c, sx + col, sy + row, d.color);
            }
        }
        sx += 8;
    }
}

void CLOSEGRAPH(Device& d) {
    // The picture stays in memory, so a front end can still show or save it.
    d.open = false;
}

uint8_t pixel_at(const Device& d, int x, int y) {
    if (x < 0 || y < 0 || x >= d.width || y >= d.height) return 0;
    return d.pixels[static_cast<size_t>(y) * static_cast<size_t>(d.width) + static_cast<size_t>(x)];
}

namespace {
constexpr std::array<uint32_t, 256> make_crc_table() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr std::array<uint32_t, 256> CRC_TABLE = make_crc_table();
} // namespace

uint32_t crc32_bytes(const uint8_t* data, size_t size, uint32_t crc) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = CRC_TABLE[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

uint32_t framebuffer_crc(const Device& d) {
    return crc32_bytes(d.pixels.data(), d.pixels.size());
}

} // namespace qv
