/*
 * Checks the drawing device pixel by pixel: which screen sizes it opens, and what circles, lines,
 * bars and text leave in its buffer. The tests draw on a freshly opened screen and compare
 * `pixels` with a known count, a pinned CRC or a slower reference picture; several also compare
 * `pixels_written`, which shows writes that leave no trace in the picture. Drawing calls take
 * coordinates relative to the viewport's corner while pixel_at takes screen coordinates, so the
 * corner is added or subtracted between them. Random figures come from fixed seeds, so a failure
 * repeats.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "gfx/crc.h"
#include "gfx/device.h"
#include "gfx/font8x8.h"
#include "test_support.h"

namespace qv {
namespace {

Device open_device(Mode m) {
    Device d;
    // The display size has to be set before INITGRAPH, which opens the screen at that size or
    // refuses it; the mode number passed stays 0 for every size.
    d.display = m;
    int16_t driver = DETECT, mode = 0;
    INITGRAPH(d, driver, mode, "TP\\BGI");
    return d;
}

TEST(DeviceModes, ParsesSupportedModesAndRefusesOthers) {
    // 320x200 and 1920x1080 are well formed but not supported, and 99999999999 does not fit a
    // 32-bit integer, so it must be refused rather than wrap to some other width. `m` is read only
    // after a successful parse.
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    } cases[] = {{"640x200", true, 640, 200},
                 {"640x350", true, 640, 350},
                 {"640x480", true, 640, 480},
                 {"720x348", true, 720, 348},
                 {"800x600", true, 800, 600},
                 {"1024x768", true, 1024, 768},
                 {"320x200", false, 0, 0},
                 {"1920x1080", false, 0, 0},
                 // One way to write a mode, as replay files write it.
                 {"640X480", false, 0, 0},
                 {"0640x480", false, 0, 0},
                 {"640x0480", false, 0, 0},
                 {"+640x480", false, 0, 0},
                 {"640 x480", false, 0, 0},
                 {"640x", false, 0, 0},
                 {"x480", false, 0, 0},
                 {"640*480", false, 0, 0},
                 {"640x480x8", false, 0, 0},
                 {"-640x480", false, 0, 0},
                 {"", false, 0, 0},
                 {"99999999999x1", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Mode m;
        std::string error;
        EXPECT_EQ(parse_mode(c.text, m, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(m.width, c.w);
            EXPECT_EQ(m.height, c.h);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(DeviceOpen, LeavesABlankWhiteClippedScreen) {
    Device d = open_device({640, 350});
    EXPECT_TRUE(d.open);
    EXPECT_EQ(GRAPHRESULT(d), GROK);
    EXPECT_EQ(GETMAXX(d), 639);
    EXPECT_EQ(GETMAXY(d), 349);
    EXPECT_EQ(d.color, WHITE);
    EXPECT_TRUE(d.clip);
    EXPECT_EQ(test::count_nonzero(d), 0);
    // The buffer holds one byte for each pixel, row after row without padding.
    EXPECT_EQ(d.pixels.size(), 640u * 350u);
}

TEST(DeviceOpen, ReportsAMissingDisplayOrAnUnsupportedSize) {
    Device none;
    none.display_present = false;
    // The reason given here has to come back inside the error message, so the user learns why no
    // screen opened.
    none.absent_reason = "DISPLAY is not set";
    int16_t driver = DETECT, mode = 0;
    INITGRAPH(none, driver, mode, "TP\\BGI");
    EXPECT_NE(GRAPHRESULT(none), GROK);
    EXPECT_FALSE(none.open);
    EXPECT_NE(GRAPHERRORMSG(none, GRAPHRESULT(none)).find("DISPLAY is not set"), std::string::npos);

    Device odd;
    odd.display = {641, 480};
    INITGRAPH(odd, driver, mode, "anywhere");
    EXPECT_NE(GRAPHRESULT(odd), GROK);
    EXPECT_NE(GRAPHERRORMSG(odd, GRAPHRESULT(odd)).find("641x480"), std::string::npos);
}

TEST(DeviceCircle, IsTwentyRowsHighForATargetOnEveryMode) {
    // The target's outer ring is passed Round(20 * X_Y_SCALE) horizontal pixels.
    for (Mode m : SUPPORTED_MODES) {
        SCOPED_TRACE(std::to_string(m.width) + "x" + std::to_string(m.height));
        Device d = open_device(m);
        // Pixel width against height on a 4:3 monitor. For 640x200 it is 3 * 639 / (4 * 199) =
        // 2.408, so r = round(48.17) = 48; for 640x480 it is almost 1 and r stays 20.
        const double scale = (3.0 * (m.width - 1)) / (4.0 * (m.height - 1));
        const auto r = static_cast<uint16_t>(std::lround(20 * scale));
        EXPECT_EQ(circle_y_radius(d, r), 20);
        CIRCLE(d, 300, 150, r);
        // The limits start outside every screen, so an empty picture fails the checks below
        // instead of passing by chance.
        int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x)
                if (pixel_at(d, x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_EQ(top, 130);
        EXPECT_EQ(bottom, 170);
        EXPECT_EQ(left, 300 - r);
        EXPECT_EQ(right, 300 + r);
    }
}

TEST(DeviceCircle, BulletRingsReachTheirRadiusAt640x200) {
    Device d = open_device({640, 200});
    // Radii Round(R * 2.408) for R = 2..7 have vertical semi-axes R.
    const uint16_t radii[] = {5, 7, 10, 12, 14, 17};
    // Dividing by the scale and rounding gives R back: 17 / 2.408 = 7.06, so the last radius has
    // semi-axis 7.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(circle_y_radius(d, radii[i]), i + 2) << radii[i];
}

// The outline of every radius up to 130 on every screen, whole and cut by
// the viewport on each side, pinned by the pictures' CRC (zlib's) and the
// count of pixel writes: a faster way to draw must keep every pixel.
TEST(DeviceCircle, EveryOutlineKeepsItsPixels) {
    struct Want {
        Mode mode;
        uint32_t crc;
        uint64_t written;
    } wants[] = {
        {{640, 200}, 0x202D7823u, 132405u}, {{640, 350}, 0xCAB46644u, 152684u},
        {{720, 348}, 0x54C2470Fu, 146358u}, {{640, 480}, 0xA0D99BA3u, 175931u},
        {{800, 600}, 0x18B3D94Au, 175931u}, {{1024, 768}, 0x692E0D74u, 175931u},
    };
    for (const Want& want : wants) {
        SCOPED_TRACE(::testing::PrintToString(want.mode));
        Device d = open_device(want.mode);
        SETVIEWPORT(d, 5, 2, 501, d.height - 3, CLIPON);
        // The viewport's size with both edges included: 501 - 5 + 1 = 497 columns and (height - 3)
        // - 2 + 1 = height - 4 rows.
        const int w = 497, h = d.height - 4;
        uLong crc = crc32(0L, Z_NULL, 0);
        // Centres inside, and beyond each edge of the viewport.
        const int spots[][2] = {{w / 2, h / 2}, {3, h / 2}, {w - 4, h / 3},  {w / 3, 2},
                                {w / 2, h - 3}, {-20, -10}, {w + 15, h + 6}, {-60, h / 2}};
        for (int r = 0; r <= 130; ++r)
            for (const auto& spot : spots) {
                // Clearing the buffer directly, not with BAR, keeps the clearing out of
                // pixels_written, which is compared at the end.
                std::fill(d.pixels.begin(), d.pixels.end(), uint8_t{0});
                SETCOLOR(d, static_cast<uint8_t>(1 + r % 15));
                CIRCLE(d, spot[0], spot[1], static_cast<uint16_t>(r));
                // One CRC runs on over all 131 * 8 = 1048 pictures of a mode, so the order of
                // radii and spots is part of the pinned value.
                crc = crc32(crc, d.pixels.data(), static_cast<uInt>(d.pixels.size()));
            }
        EXPECT_EQ(static_cast<uint32_t>(crc), want.crc);
        EXPECT_EQ(d.pixels_written, want.written);
    }
}

TEST(DeviceCircle, OutlineIsConnectedAndSymmetric) {
    Device d = open_device({640, 200});
    CIRCLE(d, 100, 100, 48);
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            const uint8_t p = pixel_at(d, x, y);
            // The mirror image of x about the centre 100 is 200 - x. It leaves the screen for
            // large x (639 gives -439), so this relies on pixel_at giving 0 there, and likewise
            // for row 200 when y is 0.
            ASSERT_EQ(p, pixel_at(d, 200 - x, y)) << x << "," << y;
            ASSERT_EQ(p, pixel_at(d, x, 200 - y)) << x << "," << y;
            if (!p) continue;
            int neighbours = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((dx || dy) && pixel_at(d, x + dx, y + dy)) ++neighbours;
            // On a closed curve each pixel touches the one before and the one after, so fewer than
            // two lit neighbours among the eight around it means a gap.
            ASSERT_GE(neighbours, 2) << "gap next to " << x << "," << y;
        }
}

TEST(DeviceCircle, ClippedCircleIsTheWholeCircleCutToTheViewport) {
    std::mt19937 rng(3);
    for (Mode m : {Mode{640, 200}, Mode{640, 480}}) {
        // The same circle is drawn on both: `whole` keeps its full-screen viewport and serves as
        // the reference, `cut` gets a random viewport.
        Device whole = open_device(m);
        Device cut = open_device(m);
        for (int i = 0; i < 3000; ++i) {
            const auto r = static_cast<uint16_t>(rng() % 60);
            const int ry = circle_y_radius(whole, r);
            // Wholly on the screen, so only the viewport cuts it.
            const int x = r + static_cast<int>(rng() % static_cast<unsigned>(m.width - 2 * r));
            const int y = ry + static_cast<int>(rng() % static_cast<unsigned>(m.height - 2 * ry));
            const int vx1 = static_cast<int>(rng() % 400), vy1 = static_cast<int>(rng() % 150);
            const int vx2 = vx1 + static_cast<int>(rng() % 200);
            const int vy2 = vy1 + static_cast<int>(rng() % 150);
            SETCOLOR(whole, 15);
            SETCOLOR(cut, 15);
            CIRCLE(whole, x, y, r);
            SETVIEWPORT(cut, vx1, vy1, vx2, vy2, CLIPON);
            const uint64_t before = cut.pixels_written;
            // The viewport's corner is subtracted so that the circle lands on the same screen
            // pixels as in `whole`.
            CIRCLE(cut, x - vx1, y - vy1, r);
            uint64_t visible = 0;
            for (int py = y - ry; py <= y + ry; ++py)
                for (int px = x - r; px <= x + r; ++px) {
                    // Both edges of the viewport belong to it. Only the circle's bounding box is
                    // compared here; a pixel written elsewhere shows up as a write count above
                    // `visible`.
                    const bool in = px >= vx1 && px <= vx2 && py >= vy1 && py <= vy2;
                    const uint8_t want = in ? pixel_at(whole, px, py) : 0;
                    visible += want != 0;
                    if (pixel_at(cut, px, py) != want)
                        FAIL() << "circle " << i << " r " << r << " at " << x << "," << y
                               << ", pixel " << px << "," << py;
                }
            // Nothing beyond the figure's box was written: one write per pixel.
            ASSERT_EQ(cut.pixels_written - before, visible) << "circle " << i;
            // Both screens are blackened again, still with this round's viewport, so the next
            // circle starts on empty ones.
            SETCOLOR(whole, 0);
            SETCOLOR(cut, 0);
            CIRCLE(whole, x, y, r);
            CIRCLE(cut, x - vx1, y - vy1, r);
        }
        EXPECT_EQ(test::count_nonzero(cut), 0);
    }
}

TEST(DeviceErase, RedrawingInBlackRemovesExactlyWhatWasDrawn) {
    std::mt19937 rng(5);
    for (Mode m : {Mode{640, 200}, Mode{640, 480}}) {
        Device d = open_device(m);
        SETVIEWPORT(d, 5, 2, 501, 197, CLIPON);
        for (int i = 0; i < 300; ++i) {
            const int x = static_cast<int>(rng() % 700) - 100;
            const int y = static_cast<int>(rng() % 400) - 100;
            const auto r = static_cast<uint16_t>(rng() % 60);
            const int x2 = static_cast<int>(rng() % 700) - 100;
            const int y2 = static_cast<int>(rng() % 400) - 100;
            SETCOLOR(d, 9);
            CIRCLE(d, x, y, r);
            LINE(d, x, y, x2, y2);
            OUTTEXTXY(d, x, y, "200");
            // The same figures in the same order, now in black. Nothing else is on the screen, so
            // a pixel left over means that the black pass took another path than the coloured one,
            // for instance where a figure is cut by the viewport.
            SETCOLOR(d, 0);
            CIRCLE(d, x, y, r);
            LINE(d, x, y, x2, y2);
            OUTTEXTXY(d, x, y, "200");
            ASSERT_EQ(test::count_nonzero(d), 0) << "figure " << i;
        }
    }
}

TEST(DeviceClip, NothingIsWrittenOutsideTheViewport) {
    Device d = open_device({640, 200});
    SETVIEWPORT(d, 5, 2, 501, 197, CLIPON);
    SETCOLOR(d, 15);
    SETFILLSTYLE(d, 1, 15);
    LINE(d, -1000, -1000, 2000, 1500);
    LINE(d, -30000, 50, 30000, 50);
    LINE(d, 40, -30000, 40, 30000);
    RECTANGLE(d, -10, -10, 600, 300);
    CIRCLE(d, 0, 0, 60);
    // In viewport coordinates the last column is 496 and the last row 195, so this centre is by
    // the bottom right corner and most of the ring is cut off.
    CIRCLE(d, 496, 194, 48);
    CIRCLE(d, 32000, 32000, 65535);
    BAR(d, -50, -50, 1000, 1000);
    PUTPIXEL(d, -1, 0, 15);
    PUTPIXEL(d, 497, 0, 15);
    // Adding the corner gives 32767 + 5, more than a 16-bit integer holds; the sum must not wrap
    // back into the picture.
    PUTPIXEL(d, 32767, -32768, 15);
    // The first cell covers screen columns 495 to 502 and rows 192 to 199, so it is cut on the
    // right at 501 and below at 197; the following cells lie wholly outside.
    OUTTEXTXY(d, 490, 190, "QUILVARENDOS");
    OUTTEXTXY(d, -5, -3, "64");
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            const bool inside = x >= 5 && x <= 501 && y >= 2 && y <= 197;
            if (!inside) {
                ASSERT_EQ(pixel_at(d, x, y), 0) << x << "," << y;
            }
        }
    // The corner pixels of the viewport itself are writable.
    EXPECT_EQ(pixel_at(d, 5, 2), 15);
    EXPECT_EQ(pixel_at(d, 501, 197), 15);
}

TEST(DeviceClip, ClipOffDrawsInScreenCoordinatesUpToTheScreenEdge) {
    Device d = open_device({640, 200});
    SETVIEWPORT(d, 0, 0, 639, 199, CLIPOFF);
    SETCOLOR(d, 14);
    // On the last row a column past the edge is also past the buffer: 199 * 640 + 700 = 128060,
    // while the buffer has 128000 bytes.
    LINE(d, -5, 199, 700, 199);
    EXPECT_EQ(pixel_at(d, 0, 199), 14);
    EXPECT_EQ(pixel_at(d, 639, 199), 14);
    EXPECT_EQ(d.pixels.size(), 640u * 200u); // nothing written past the buffer
}

TEST(DeviceLine, IncludesBothEndsInEveryDirection) {
    struct Case {
        int x1, y1, x2, y2;
    } cases[] = {{10, 10, 30, 17}, {30, 17, 10, 10}, {10, 10, 13, 40}, {13, 40, 10, 10},
                 {10, 10, 10, 10}, {10, 20, 60, 20}, {60, 20, 10, 20}, {7, 3, 7, 90}};
    for (const Case& c : cases) {
        Device d = open_device({640, 480});
        LINE(d, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(pixel_at(d, c.x1, c.y1), WHITE);
        EXPECT_EQ(pixel_at(d, c.x2, c.y2), WHITE);
        // A line has one pixel for each step along its longer direction, plus the first: (10,10)
        // to (30,17) gives 20 + 1 = 21, and a single point gives 1.
        const int expected = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1;
        EXPECT_EQ(test::count_nonzero(d), expected);
    }
}

// The plainest Bresenham line with a clip test per pixel: what LINE must draw.
void reference_line(std::vector<uint8_t>& fb, int width, int cx1, int cy1, int cx2, int cy2, int x1,
                    int y1, int x2, int y2, uint8_t color) {
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // `dy` is negative, so err weighs the two directions against each other. From (0,0) to (3,1)
    // it starts at 3 - 1 = 2: e2 = 4 moves x only, then e2 = 2 passes both tests and moves x and
    // y, then e2 = 6 moves x only, giving (0,0), (1,0), (2,1), (3,1).
    int err = dx + dy, x = x1, y = y1;
    for (;;) {
        if (x >= cx1 && x <= cx2 && y >= cy1 && y <= cy2)
            fb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                color;
        // Tested after the pixel is drawn, so the end point is included and a line of length 0
        // still gives one pixel.
        if (x == x2 && y == y2) break;
        // Taken once for both tests: the second must not see the err that the first has just
        // changed.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

TEST(DeviceLine, ClippedLinesHaveExactlyTheReferencePixels) {
    std::mt19937 rng(12);
    for (Mode m : {Mode{640, 200}, Mode{640, 480}}) {
        Device d = open_device(m);
        // Neither picture is cleared between lines, so they pile up over all 8000 and a stray
        // pixel cannot go unnoticed.
        std::vector<uint8_t> expected(d.pixels.size(), 0);
        for (int i = 0; i < 8000; ++i) {
            const int vx1 = static_cast<int>(rng() % 300), vy1 = static_cast<int>(rng() % 100);
            const int vx2 = vx1 + static_cast<int>(rng() % 340);
            const int vy2 = vy1 + static_cast<int>(rng() % 100);
            SETVIEWPORT(d, vx1, vy1, vx2, vy2, CLIPON);
            // Every third line has ends from -500 to 1499, mostly far outside; the others stay
            // within -100 to 299, where more of them cross the viewport.
            const int span = i % 3 == 0 ? 2000 : 400;
            const int x1 = static_cast<int>(rng() % span) - span / 4;
            const int y1 = static_cast<int>(rng() % span) - span / 4;
            const int x2 = static_cast<int>(rng() % span) - span / 4;
            const int y2 = static_cast<int>(rng() % span) - span / 4;
            const auto color = static_cast<uint8_t>(1 + rng() % 15);
            const uint64_t before = d.pixels_written;
            SETCOLOR(d, color);
            LINE(d, x1, y1, x2, y2);
            // The reference works in screen coordinates, so the viewport's corner is added to both
            // ends, and the clip rectangle is passed separately.
            reference_line(expected, d.width, std::max(vx1, 0), std::max(vy1, 0),
                           std::min(vx2, d.width - 1), std::min(vy2, d.height - 1), x1 + vx1,
                           y1 + vy1, x2 + vx1, y2 + vy1, color);
            ASSERT_EQ(d.pixels, expected)
                << "line " << i << ": (" << x1 << "," << y1 << ")-(" << x2 << "," << y2
                << ") in viewport " << vx1 << "," << vy1 << "-" << vx2 << "," << vy2;
            // Clipping may save writes but must not add any: the bound is the length of the uncut
            // line.
            ASSERT_LE(d.pixels_written - before,
                      static_cast<uint64_t>(std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1));
        }
    }
}

TEST(DeviceBar, EmptyFillPaintsBlackAndIgnoresTheColour) {
    Device d = open_device({640, 200});
    SETFILLSTYLE(d, 1, 12);
    BAR(d, 10, 10, 19, 14);
    EXPECT_EQ(test::count_color(d, 12), 50);
    // Sets a drawing colour other than black, so an empty fill that used it would leave pixels
    // behind.
    SETCOLOR(d, 14);
    SETFILLSTYLE(d, EMPTYFILL, 0);
    BAR(d, 19, 14, 10, 10); // corners in either order
    EXPECT_EQ(test::count_nonzero(d), 0);
}

TEST(DeviceText, PaintsOnlyTheGlyphsPixelsEightPerCharacter) {
    Device d = open_device({640, 200});
    SETFILLSTYLE(d, 1, 3);
    BAR(d, 0, 0, 100, 20);
    SETCOLOR(d, 15);
    OUTTEXTXY(d, 10, 5, "\x83");
    // Glyph pixels are white, everything else in its cell kept its colour.
    int white = 0;
    for (int y = 0; y <= 20; ++y)
        for (int x = 0; x <= 100; ++x) {
            const uint8_t p = pixel_at(d, x, y);
            const bool in_cell = x >= 10 && x < 18 && y >= 5 && y < 13;
            if (!in_cell) {
                ASSERT_EQ(p, 3);
            }
            white += p == 15;
            if (in_cell) {
                ASSERT_TRUE(p == 15 || p == 3);
            }
        }
    // At least five lit pixels are asked for, since a glyph that drew nothing would pass the loop
    // above.
    EXPECT_GT(white, 4);
    // The next character starts 8 pixels further right.
    Device a = open_device({640, 200});
    Device b = open_device({640, 200});
    OUTTEXTXY(a, 10, 5, "AB");
    // "B" drawn alone at 10 + 8 = 18 must fill the same cell as the second letter of "AB" drawn at
    // 10.
    OUTTEXTXY(b, 18, 5, "B");
    for (int x = 18; x < 26; ++x)
        for (int y = 5; y < 13; ++y)
            ASSERT_EQ(pixel_at(a, x, y), pixel_at(b, x, y));
}

// Text is its glyphs' lit bits, cell by cell, clipped like any pixel: for
// cells wholly inside, partly cut and wholly outside.
TEST(DeviceText, EveryCellIsItsGlyphsBitsWithinTheClip) {
    std::mt19937 rng(17);
    Device d = open_device({640, 200});
    for (int i = 0; i < 2000; ++i) {
        std::fill(d.pixels.begin(), d.pixels.end(), uint8_t{0});
        const int vx = static_cast<int>(rng() % 300), vy = static_cast<int>(rng() % 100);
        SETVIEWPORT(d, vx, vy, vx + static_cast<int>(rng() % 300),
                    vy + static_cast<int>(rng() % 90), CLIPON);
        std::string text;
        // Up to five characters of any byte value, zero included, so the text's length has to come
        // from the string and not from a terminator. An empty text must draw nothing.
        for (size_t n = rng() % 6; n > 0; --n)
            text += static_cast<char>(rng() % 256);
        const int x = static_cast<int>(rng() % 400) - 60, y = static_cast<int>(rng() % 140) - 30;
        const auto color = static_cast<uint8_t>(1 + rng() % 15);
        SETCOLOR(d, color);
        const uint64_t before = d.pixels_written;
        OUTTEXTXY(d, x, y, text);
        std::vector<uint8_t> want(d.pixels.size(), 0);
        uint64_t lit = 0;
        for (size_t k = 0; k < text.size(); ++k) {
            // The cast matters where char is signed: codes from 128 up would otherwise become
            // negative.
            const Glyph& g = glyph_for(static_cast<uint8_t>(text[k]));
            for (int row = 0; row < 8; ++row)
                for (int col = 0; col < 8; ++col) {
                    const int px = vx + x + static_cast<int>(8 * k) + col, py = vy + y + row;
                    // The top bit is the leftmost column: col 0 tests 0x80 and col 7 tests 0x01.
                    // px and py already include the viewport's corner, so they are compared with
                    // the clip edges directly.
                    if (!(g[static_cast<size_t>(row)] & (0x80u >> col)) || px < d.clip_x1 ||
                        px > d.clip_x2 || py < d.clip_y1 || py > d.clip_y2)
                        continue;
                    want[static_cast<size_t>(py) * 640 + static_cast<size_t>(px)] = color;
                    ++lit;
                }
        }
        ASSERT_EQ(d.pixels, want) << "text " << i << " at " << x << "," << y;
        // One write for each visible lit bit: dark bits and clipped pixels must not be written at
        // all.
        ASSERT_EQ(d.pixels_written - before, lit) << "text " << i;
    }
}

TEST(DeviceClose, KeepsThePictureAndDrawsNothingMore) {
    Device d = open_device({640, 200});
    LINE(d, 0, 0, 10, 0);
    CLOSEGRAPH(d);
    LINE(d, 0, 5, 10, 5);
    PUTPIXEL(d, 3, 3, 4);
    // Columns 0 to 10 of the first line make 11 pixels; the line and the pixel drawn after
    // CLOSEGRAPH add none.
    EXPECT_EQ(test::count_nonzero(d), 11);
}

TEST(DeviceCrc, MatchesZlib) {
    Device d = open_device({640, 480});
    CIRCLE(d, 100, 100, 30);
    OUTTEXTXY(d, 300, 300, "QUILVARENDOS");
    const uLong z =
        crc32(crc32(0L, Z_NULL, 0), d.pixels.data(), static_cast<uInt>(d.pixels.size()));
    EXPECT_EQ(framebuffer_crc(d), static_cast<uint32_t>(z));
    // Written as single characters because a string literal would add a zero byte to sizeof and
    // change the CRC.
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(crc32_bytes(check, sizeof check), 0xCBF43926u);
}

} // namespace
} // namespace qv
