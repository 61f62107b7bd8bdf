/*
 * Opens an in-memory screen and turns viewport-relative drawing calls into clipped pixel writes.
 * INITGRAPH must succeed before drawing has any effect, because the operations test `open` first.
 * It and SETVIEWPORT keep the clip rectangle current. An operation adds the viewport's corner to
 * its coordinates, notes the area it may touch while change noting is on, draws through a Canvas
 * and hands that back with finish(). Those notes let the screen's CRC be updated without reading
 * every pixel.
 */
#include "gfx/device.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <limits>

#include "gfx/canvas.h"
#include "gfx/font8x8.h"

namespace qv {

using raster::Canvas;
using raster::canvas_for;
using raster::finish;

namespace {

constexpr int16_t MEMORY_DRIVER = 1;
constexpr int16_t SOLIDFILL = 1;

// Keeps the rectangle drawing may write in step with the viewport.
void update_clip(Device& d) {
    // Start from the whole screen, so that with clipping off writes still stay inside the
    // framebuffer. A viewport of columns 600..700 on a 640-wide screen gives 600..639; one wholly
    // off the screen leaves the low bound above the high one, an empty rectangle.
    d.clip_x1 = 0;
    d.clip_y1 = 0;
    d.clip_x2 = d.width - 1;
    d.clip_y2 = d.height - 1;
    if (d.clip) {
        d.clip_x1 = std::max(d.clip_x1, d.vp_x1);
        d.clip_y1 = std::max(d.clip_y1, d.vp_y1);
        d.clip_x2 = std::min(d.clip_x2, d.vp_x2);
        d.clip_y2 = std::min(d.clip_y2, d.vp_y2);
    }
}

} // namespace

void INITGRAPH(Device& d, int16_t& driver, int16_t& mode, std::string_view driver_dir) {
    // Our device needs no driver files; any directory, "TP\BGI" included, is fine.
    (void)driver_dir;
    // Closed first and opened on the last line, so a failed start leaves every drawing operation
    // doing nothing, even if an earlier screen was open.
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
    // The mode is the index into SUPPORTED_MODES, which also selects the circle outlines below.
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
    // Needs the new size, viewport and clip flag, so it comes after all of them.
    update_clip(d);
    d.outlines = raster::outlines_for_mode(static_cast<size_t>(mode));
    d.color = WHITE;
    d.line_style = SOLIDLN;
    d.line_thickness = NORMWIDTH;
    d.fill_style = SOLIDFILL;
    d.fill_color = WHITE;
    d.pixels_written = 0;
    // A new screen: its CRC is taken whole the next time.
    d.changes = ChangedRows{};
    // The fresh ChangedRows has `on` false and no rows, so drawing cannot index spans sized for
    // the previous screen.
    d.kept_crc.valid = false;
    d.status = GROK;
    d.open = true;
}

int16_t GRAPHRESULT(const Device& d) {
    // GROK is also the starting value, so the result means something only after INITGRAPH; drawing
    // operations do not set it.
    return d.status;
}

std::string GRAPHERRORMSG(const Device& d, int16_t status) {
    // The code comes from the caller, but the details are read from the device as it is now.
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
    // The corners are stored unchecked, and drawing is offset by (x1, y1) even with clipping off.
    // INITGRAPH puts the full-screen viewport back.
    d.vp_x1 = x1;
    d.vp_y1 = y1;
    d.vp_x2 = x2;
    d.vp_y2 = y2;
    d.clip = clip != CLIPOFF;
    update_clip(d);
}

void SETLINESTYLE(Device& d, int16_t style, uint16_t pattern, int16_t thickness) {
    (void)pattern; // only solid lines are drawn
    d.line_style = style;
    d.line_thickness = thickness;
}

void SETFILLSTYLE(Device& d, int16_t style, uint8_t color) {
    d.fill_style = style;
    // Keeps the colour within the 16 palette entries: 18 becomes 2.
    d.fill_color = color & 0x0F;
}

void LINE(Device& d, int x1, int y1, int x2, int y2) {
    if (!d.open) return;
    // The whole bounding box is noted, more than a slanted line touches: (0, 0) to (100, 50) notes
    // 101 columns in each of 51 rows. Noting too much only costs comparisons; noting too little
    // would leave the CRC stale.
    if (d.changes.on) note_changed_box(d, x1 + d.vp_x1, y1 + d.vp_y1, x2 + d.vp_x1, y2 + d.vp_y1);
    Canvas c = canvas_for(d);
    raster::draw_line(c, x1 + d.vp_x1, y1 + d.vp_y1, x2 + d.vp_x1, y2 + d.vp_y1, d.color);
    finish(d, c);
}

void RECTANGLE(Device& d, int x1, int y1, int x2, int y2) {
    if (!d.open) return;
    Canvas c = canvas_for(d);
    const int ox = d.vp_x1, oy = d.vp_y1;
    if (d.changes.on) {
        // Side by side, so that the inside is not noted.
        note_changed_box(d, x1 + ox, y1 + oy, x2 + ox, y1 + oy);
        note_changed_box(d, x2 + ox, y1 + oy, x2 + ox, y2 + oy);
        note_changed_box(d, x1 + ox, y2 + oy, x2 + ox, y2 + oy);
        note_changed_box(d, x1 + ox, y1 + oy, x1 + ox, y2 + oy);
    }
    raster::draw_line(c, x1 + ox, y1 + oy, x2 + ox, y1 + oy, d.color);
    raster::draw_line(c, x2 + ox, y1 + oy, x2 + ox, y2 + oy, d.color);
    raster::draw_line(c, x2 + ox, y2 + oy, x1 + ox, y2 + oy, d.color);
    raster::draw_line(c, x1 + ox, y2 + oy, x1 + ox, y1 + oy, d.color);
    finish(d, c);
}

int circle_y_radius(const Device& d, uint16_t r) {
    // A pixel is (4 / width) wide and (3 / height) tall on a 4:3 picture, so
    // the vertical semi-axis is r * 4 * height / (3 * width), rounded.
    const int64_t num = static_cast<int64_t>(r) * 4 * d.height;
    // outlines_for_mode() calls this with a Device that has only its size set, so nothing but
    // width and height may be read here. The width must not be zero.
    const int64_t den = static_cast<int64_t>(3) * d.width;
    // Adding half the divisor rounds to nearest. For r = 100 on a 640 by 200 screen, num is 80000
    // and den 1920, so 161920 / 3840 gives 42.
    return static_cast<int>((2 * num + den) / (2 * den));
}

void CIRCLE(Device& d, int x, int y, uint16_t r) {
    if (!d.open) return;
    const int cx = x + d.vp_x1, cy = y + d.vp_y1;
    if (d.changes.on) {
        const int b = circle_y_radius(d, r);
        note_changed_box(d, cx - r, cy - b, cx + r, cy + b);
    }
    // A true result ends the operation here, which is why the box is noted beforehand.
    if (raster::draw_whole_circle(d, cx, cy, r)) return;
    Canvas c = canvas_for(d);
    raster::draw_circle(c, d, cx, cy, r, d.color);
    finish(d, c);
}

void BAR(Device& d, int x1, int y1, int x2, int y2) {
    if (!d.open) return;
    Canvas c = canvas_for(d);
    const uint8_t color = d.fill_style == EMPTYFILL ? 0 : d.fill_color;
    int sy1 = y1 + d.vp_y1, sy2 = y2 + d.vp_y1;
    // The loop counts upwards, so corners given bottom first would otherwise draw nothing.
    if (sy1 > sy2) std::swap(sy1, sy2);
    if (d.changes.on) note_changed_box(d, x1 + d.vp_x1, sy1, x2 + d.vp_x1, sy2);
    for (int sy = sy1; sy <= sy2; ++sy)
        raster::hline(c, x1 + d.vp_x1, x2 + d.vp_x1, sy, color);
    finish(d, c);
}

void OUTTEXTXY(Device& d, int x, int y, std::string_view text) {
    if (!d.open) return;
    Canvas c = canvas_for(d);
    const uint8_t color = d.color;
    int sx = x + d.vp_x1;
    const int sy = y + d.vp_y1;
    // The same for every character, so tested once. With clip rows 0..479, sy = 472 fits and 473
    // does not.
    const bool rows_inside = sy >= c.clip.y1 && sy + 7 <= c.clip.y2;
    if (d.changes.on && !text.empty()) {
        // Cells to the right of the screen write nothing.
        const auto cells = static_cast<int>(std::min<size_t>(text.size(), size_t{1} << 20));
        // The cap on cells keeps 8 * cells within int. Empty text is kept out because its right
        // edge, sx - 1, would be swapped with sx and note two columns.
        note_changed_box(d, sx, sy, sx + 8 * cells - 1, sy + 7);
    }
    // A cell's rows from its top-left pixel, for the cells wholly inside.
    std::array<ptrdiff_t, 8> row_at{};
    // A glyph entry holds row * 8 + column: 29 is row 3, column 5, which at width 640 lies 1925
    // pixels past the cell's corner.
    for (size_t row = 0; row < row_at.size(); ++row)
        row_at[row] = static_cast<ptrdiff_t>(row) * static_cast<ptrdiff_t>(c.width);
    for (char ch : text) {
        if (rows_inside && sx >= c.clip.x1 && sx + 7 <= c.clip.x2) {
            // The glyph's lit pixels from a list: one store each, in the
            // order the bits give them.
            const GlyphPixels& g = glyph_pixels_for(static_cast<uint8_t>(ch));
            // The casts rely on sx and sy not being negative, which the clip test guarantees.
            const size_t cell = static_cast<size_t>(sy) * c.width + static_cast<size_t>(sx);
            uint8_t* const at = c.pixels + cell;
            for (size_t i = 0; i < g.count; ++i)
                at[row_at[g.at[i] >> 3] + (g.at[i] & 7)] = color;
            // These stores bypass plot(), so the count and the log are kept by hand.
            c.written += g.count;
            if (c.log)
                for (size_t i = 0; i < g.count; ++i)
                    raster::note(
                        c, cell + static_cast<size_t>(row_at[g.at[i] >> 3] + (g.at[i] & 7)), color);
        } else if (sx + 7 >= c.clip.x1 && sx <= c.clip.x2) {
            const Glyph& g = glyph_for(static_cast<uint8_t>(ch));
            for (int row = 0; row < 8; ++row) {
                // The glyph's lit pixels, leftmost (the high bit) first.
                for (unsigned bits = g[static_cast<size_t>(row)]; bits != 0;) {
                    // For 0x18 in a 32-bit unsigned, 27 leading zeros less 24 give column 3;
                    // clearing 0x10 leaves 0x08, column 4.
                    const int col =
                        std::countl_zero(bits) - (std::numeric_limits<unsigned>::digits - 8);
                    bits &= ~(0x80u >> col);
                    raster::plot(c, sx + col, sy + row, color);
                }
            }
        }
        // Skipped cells advance too, so text starting left of the clip rectangle comes into view
        // in the right place.
        sx += 8;
    }
    finish(d, c);
}

void note_changed_box(Device& d, int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Clipping also keeps y a valid index into `rows`, since the clip rectangle never leaves the
    // screen.
    x1 = std::max(x1, d.clip_x1);
    y1 = std::max(y1, d.clip_y1);
    x2 = std::min(x2, d.clip_x2);
    y2 = std::min(y2, d.clip_y2);
    if (x1 > x2 || y1 > y2) return;
    ChangedRows& c = d.changes;
    for (int y = y1; y <= y2; ++y) {
        RowSpan& r = c.rows[static_cast<size_t>(y)];
        // A row has a single span: noting 10..20 and then 300..310 leaves 10..310.
        r.lo = std::min(r.lo, x1);
        r.hi = std::max(r.hi, x2);
    }
    c.top = std::min(c.top, y1);
    c.bottom = std::max(c.bottom, y2);
}

void note_write(Device& d, size_t at) {
    // The colour is read back from the framebuffer, so the pixel must be stored first. Index 1000
    // with colour 5 is logged as 16005.
    d.write_log->push_back(static_cast<uint32_t>(at) << 4 | d.pixels[at]);
}

void CLOSEGRAPH(Device& d) {
    // The picture stays in memory, so a front end can still show or save it.
    d.open = false;
}

uint8_t pixel_at(const Device& d, int x, int y) {
    // `open` is not tested, so the picture can still be read after CLOSEGRAPH; before any
    // INITGRAPH the size is 0 and every read gives 0.
    if (x < 0 || y < 0 || x >= d.width || y >= d.height) return 0;
    return d.pixels[static_cast<size_t>(y) * static_cast<size_t>(d.width) + static_cast<size_t>(x)];
}

} // namespace qv
