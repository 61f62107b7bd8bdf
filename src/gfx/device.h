// The screen device: an in-memory, indexed 16-colour framebuffer with the
// drawing operations the game is written against. Pure C++: a front end
// decides which display "detection" finds, then reads the pixels out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/modes.h"

namespace qv {

// Status codes of INITGRAPH / GRAPHRESULT.
constexpr int16_t GROK = 0;
constexpr int16_t GR_NO_DISPLAY = -2;     // detection found no usable display
constexpr int16_t GR_BAD_MODE = -10;      // the display has a size we cannot drive
constexpr int16_t GR_NOT_ENOUGH_MEM = -5; // framebuffer could not be allocated

constexpr int16_t DETECT = 0;
constexpr int16_t CLIPOFF = 0;
constexpr int16_t CLIPON = 1;
constexpr int16_t SOLIDLN = 0;
constexpr int16_t NORMWIDTH = 1;
constexpr int16_t EMPTYFILL = 0;
constexpr uint8_t WHITE = 15;

// The standard 16-colour palette as 0xRRGGBB.
constexpr uint32_t PALETTE_RGB[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct EllipseOutlines;
struct ScreenCrcTables;

// The columns of one screen row written since the screen's CRC was last
// taken (none while lo > hi).
struct RowSpan {
    int lo = 1 << 30, hi = -1;
};

// Which rows and columns the drawing operations wrote: kept only while `on`
// (from the first screen_crc() of the screen, crc.h), so plain play pays
// one test per operation. Each operation widens the spans of the rows of the
// box it may write, clipped; a stray pixel widens its own.
struct ChangedRows {
    bool on = false;
    std::vector<RowSpan> rows; // one for each screen row
    int top = 1 << 30, bottom = -1;
};

// The screen's CRC as last taken, and the picture it is the CRC of: the
// changes since are found by comparing the changed spans with it.
struct KeptCrc {
    bool valid = false;
    uint32_t crc = 0;
    std::vector<uint8_t> shown;
    const ScreenCrcTables* tables = nullptr;
    const std::vector<uint32_t>* word_powers = nullptr; // one for each 8 pixels
};

struct Device {
    // What detection will find when INITGRAPH runs. A front end sets these
    // before start-up; by default a 640x480 display is present.
    Mode display = DEFAULT_MODE;
    bool display_present = true;
    std::string absent_reason; // appended to the status text when no display

    // Open state.
    bool open = false;
    int16_t status = GROK;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height palette indices, row-major

    // Drawing state.
    int vp_x1 = 0, vp_y1 = 0, vp_x2 = 0, vp_y2 = 0;
    bool clip = true;
    // Kept by INITGRAPH and SETVIEWPORT from the above: the screen pixels
    // drawing may write (the viewport when clipping is on, always within the
    // screen), and CIRCLE's outlines for this screen's size.
    int clip_x1 = 0, clip_y1 = 0, clip_x2 = -1, clip_y2 = -1;
    const EllipseOutlines* outlines = nullptr;
    uint8_t color = WHITE;
    int16_t line_style = SOLIDLN;
    int16_t line_thickness = NORMWIDTH;
    int16_t fill_style = EMPTYFILL;
    uint8_t fill_color = 0;

    // Count of every pixel write that reached the framebuffer; lets tests and
    // benchmarks see how much was drawn.
    uint64_t pixels_written = 0;
    // When set, every pixel write is appended to it, in order, as the
    // framebuffer index times 16 plus the colour: a benchmark's record of
    // exactly what a run drew. Off (nullptr) in the game.
    std::vector<uint32_t>* write_log = nullptr;

    // The screen's CRC kept up to date from what was drawn (crc.h). Taking
    // the CRC of a screen that is read only updates them, hence mutable.
    mutable ChangedRows changes;
    mutable KeptCrc kept_crc;
};

// Notes that the box from (x1, y1) to (x2, y2), in screen coordinates, may
// have been written: the part of it within the clip rectangle.
void note_changed_box(Device& d, int x1, int y1, int x2, int y2);

// Notes that the pixel (sx, sy), within the clip rectangle, was written.
inline void note_changed_pixel(ChangedRows& c, int sx, int sy) {
    RowSpan& r = c.rows[static_cast<size_t>(sy)];
    r.lo = sx < r.lo ? sx : r.lo;
    r.hi = sx > r.hi ? sx : r.hi;
    c.top = sy < c.top ? sy : c.top;
    c.bottom = sy > c.bottom ? sy : c.bottom;
}

// The operations, with the names the game uses.
void INITGRAPH(Device& d, int16_t& driver, int16_t& mode, std::string_view driver_dir);
int16_t GRAPHRESULT(const Device& d);
std::string GRAPHERRORMSG(const Device& d, int16_t status);
int16_t GETMAXX(const Device& d);
int16_t GETMAXY(const Device& d);
void SETVIEWPORT(Device& d, int x1, int y1, int x2, int y2, int16_t clip);
void SETLINESTYLE(Device& d, int16_t style, uint16_t pattern, int16_t thickness);
void SETFILLSTYLE(Device& d, int16_t style, uint8_t color);
void LINE(Device& d, int x1, int y1, int x2, int y2);
void RECTANGLE(Device& d, int x1, int y1, int x2, int y2);
void CIRCLE(Device& d, int x, int y, uint16_t r);
void BAR(Device& d, int x1, int y1, int x2, int y2);
void OUTTEXTXY(Device& d, int x, int y, std::string_view text);
void CLOSEGRAPH(Device& d);

// Appends the write at framebuffer index `at` to d.write_log.
void note_write(Device& d, size_t at);

// The two the explosions call for each of their 40 particles, every frame,
// are defined here so that they cost no call.
inline void SETCOLOR(Device& d, uint8_t color) {
    d.color = color & 0x0F;
}

inline void PUTPIXEL(Device& d, int x, int y, uint8_t color) {
    const int sx = x + d.vp_x1, sy = y + d.vp_y1;
    // All four sides tested and the results combined before one branch: the
    // particles come and go across the edges at random, and a branch per
    // side would be guessed wrong often.
    const bool inside =
        d.open & (sx >= d.clip_x1) & (sx <= d.clip_x2) & (sy >= d.clip_y1) & (sy <= d.clip_y2);
    if (!inside) return;
    const size_t at =
        static_cast<size_t>(sy) * static_cast<size_t>(d.width) + static_cast<size_t>(sx);
    d.pixels[at] = color & 0x0F;
    ++d.pixels_written;
    if (d.changes.on) note_changed_pixel(d.changes, sx, sy);
    if (d.write_log) note_write(d, at);
}

// All ones when v lies outside lo..hi, else 0: the sign of one of the two
// distances (v, lo and hi far inside the int range).
inline intptr_t outside_mask(int lo, int v, int hi) {
    return -static_cast<intptr_t>(((v - lo) | (hi - v)) < 0);
}

// Where a store of a pixel that may lie outside goes: `at` when `outside` is
// 0, `spill` when it is all ones. Picked by the mask: a compiler turns a
// choice into a branch, which is guessed wrong whenever pixels inside and
// outside alternate at random.
inline uint8_t* pixel_or_spill(uintptr_t at, intptr_t outside, uint8_t* spill) {
    const auto o = static_cast<uintptr_t>(outside);
    // The address is picked as a number on purpose: a mask, not a branch.
    return reinterpret_cast<uint8_t*>( // NOLINT(performance-no-int-to-ptr)
        (at & ~o) | (reinterpret_cast<uintptr_t>(spill) & o));
}

// PUTPIXEL for many pixels without a branch per pixel, the device's state
// held in locals (a store through a byte pointer could alias the device):
// put() each, then finish(). Only for an open device without a write log
// whose clip rectangle is not empty, and that does not note its changes. The pixels outside go to
// the caller's `spill` byte, a local of its own.
struct PixelRun {
    uintptr_t origin; // the address of the viewport's (0, 0), as a number
    ptrdiff_t width;
    int x1, y1;      // the clip rectangle's corner in viewport coordinates
    uint32_t dx, dy; // its width and height less one
    uintptr_t spill;
    uint64_t written = 0;
};

inline PixelRun pixel_run(Device& d, uint8_t* spill) {
    return {reinterpret_cast<uintptr_t>(d.pixels.data()) +
                static_cast<uintptr_t>(d.vp_y1 * static_cast<ptrdiff_t>(d.width) + d.vp_x1),
            d.width,
            d.clip_x1 - d.vp_x1,
            d.clip_y1 - d.vp_y1,
            static_cast<uint32_t>(d.clip_x2 - d.clip_x1),
            static_cast<uint32_t>(d.clip_y2 - d.clip_y1),
            reinterpret_cast<uintptr_t>(spill)};
}

// PUTPIXEL(x, y, color) for a colour already in 0..15 and 16-bit x, y.
inline void put(PixelRun& run, int x, int y, uint8_t color) {
    // Inside when both distances from the corner, as unsigned numbers, are
    // within the rectangle's size.
    const bool in = (static_cast<uint32_t>(x - run.x1) <= run.dx) &
                    (static_cast<uint32_t>(y - run.y1) <= run.dy);
    const uintptr_t inside = -static_cast<uintptr_t>(in);
    const uintptr_t at = run.origin + static_cast<uintptr_t>(y * run.width + x);
    *reinterpret_cast<uint8_t*>( // NOLINT(performance-no-int-to-ptr): a mask, not a branch
        (at & inside) | (run.spill & ~inside)) = color;
    run.written += in;
}

inline void finish(Device& d, const PixelRun& run) {
    d.pixels_written += run.written;
}

// Vertical semi-axis CIRCLE uses for horizontal semi-axis r on this screen.
int circle_y_radius(const Device& d, uint16_t r);

// Reads a pixel in screen coordinates (0 outside the screen).
uint8_t pixel_at(const Device& d, int x, int y);

} // namespace qv
