// Where the page's touch buttons go, at every size a phone or tablet may
// have from 320x480 up, held either way: no button (restart, shown while
// paused, too) overlaps another, the picture or the controls line, each is
// large enough for a thumb, and the rows keep their shape. Without touch, neither the games button
// nor the controls line crosses the picture's border, at exactly 4:3 either.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/web/page_regions.h"

namespace qv {
namespace {

bool inside(const Rect& r, Size s) {
    return r.x >= 0 && r.y >= 0 && r.x + r.w <= s.w && r.y + r.h <= s.h;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool contains(const Rect& outer, const Rect& r) {
    return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w &&
           r.y + r.h <= outer.y + outer.h;
}

// Every size from 320x480 up in steps, portrait and landscape, with the
// phones' own among them.
std::vector<Size> screen_sizes() {
    std::vector<Size> sizes;
    const int sides[] = {320, 360, 375, 390, 412, 430, 480, 540,  568, 600,
                         640, 667, 720, 768, 812, 844, 915, 1024, 1366};
    for (const int a : sides)
        for (const int b : sides)
            if (std::min(a, b) >= 320 && std::max(a, b) >= 480) sizes.push_back({a, b});
    return sizes;
}

std::string tag(Size s) {
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}

TEST(PageRegions, NoTouchButtonOverlapsAnotherThePictureOrTheControlsLineAtAnySize) {
    const char* names[] = {"left", "right", "fire", "pause", "quit", "games", "restart"};
    for (const Size win : screen_sizes()) {
        const PageRegions r = page_regions(win, true);
        const Rect buttons[] = {r.left, r.right, r.fire, r.pause, r.quit, r.games, r.restart};
        ASSERT_TRUE(inside(r.canvas, win)) << tag(win);
        ASSERT_EQ(r.picture.h, r.picture.w * 3 / 4) << tag(win);
        EXPECT_TRUE(inside(r.help, win)) << tag(win);
        EXPECT_FALSE(overlap(r.help, r.canvas)) << tag(win);
        for (size_t i = 0; i < std::size(buttons); ++i) {
            const std::string what = tag(win) + " " + names[i];
            EXPECT_TRUE(inside(buttons[i], win)) << what;
            EXPECT_GE(buttons[i].w, TOUCH_SMALL_H) << what;
            EXPECT_GE(buttons[i].h, TOUCH_SMALL_H) << what;
            EXPECT_FALSE(overlap(buttons[i], r.canvas)) << what;
            EXPECT_FALSE(overlap(buttons[i], r.help)) << what;
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(overlap(buttons[i], buttons[j])) << what << " and " << names[j];
        }
        EXPECT_GE(r.fire.w * r.fire.h, TOUCH_BIG_MIN * TOUCH_BIG_MIN) << tag(win);
    }
}

// Held upright: pause, restart (a square), games and quit share a row,
// pause and quit as wide, games the rest; turn left and right take a quarter
// of the row below each and fire the half that is left, all a gap apart and
// a gap from the screen's sides. On its side restart is under pause, as
// wide, above the controls line.
TEST(PageRegions, HeldEitherWayTheRowsAndColumnsKeepTheirShape) {
    int upright = 0;
    for (const Size win : screen_sizes()) {
        const PageRegions r = page_regions(win, true);
        if (r.help_form != HELP_LINE) continue;
        ++upright;
        const std::string t = tag(win);
        const int quarter = (win.w - 4 * TOUCH_GAP) / 4;
        EXPECT_EQ(r.left.x, TOUCH_GAP) << t;
        EXPECT_EQ(r.left.w, quarter) << t;
        EXPECT_EQ(r.right.w, quarter) << t;
        EXPECT_EQ(r.right.x, r.left.x + r.left.w + TOUCH_GAP) << t;
        EXPECT_EQ(r.fire.x, r.right.x + r.right.w + TOUCH_GAP) << t;
        EXPECT_EQ(r.fire.x + r.fire.w, win.w - TOUCH_GAP) << t;
        EXPECT_EQ(r.left.y, r.fire.y) << t;
        EXPECT_EQ(r.left.h, r.fire.h) << t;
        const int third = (win.w - 5 * TOUCH_GAP - TOUCH_SMALL_H) / 3;
        EXPECT_EQ(r.pause.x, TOUCH_GAP) << t;
        EXPECT_EQ(r.pause.w, third) << t;
        EXPECT_EQ(r.restart.x, r.pause.x + r.pause.w + TOUCH_GAP) << t;
        EXPECT_EQ(r.restart.w, TOUCH_SMALL_H) << t;
        EXPECT_EQ(r.games.x, r.restart.x + r.restart.w + TOUCH_GAP) << t;
        EXPECT_EQ(r.quit.x, r.games.x + r.games.w + TOUCH_GAP) << t;
        EXPECT_EQ(r.quit.w, third) << t;
        EXPECT_EQ(r.quit.x + r.quit.w, win.w - TOUCH_GAP) << t;
        EXPECT_GE(r.games.w, third) << t;
        for (const Rect& b : {r.restart, r.games, r.quit}) {
            EXPECT_EQ(b.y, r.pause.y) << t;
            EXPECT_EQ(b.h, r.pause.h) << t;
        }
        EXPECT_EQ(r.picture.y, 0) << t;
    }
    EXPECT_GT(upright, 20);
    int sideways = 0;
    for (const Size win : screen_sizes()) {
        const PageRegions r = page_regions(win, true);
        if (r.help_form != HELP_COLUMN) continue;
        ++sideways;
        const std::string t = tag(win);
        EXPECT_EQ(r.restart.x, r.pause.x) << t;
        EXPECT_EQ(r.restart.w, r.pause.w) << t;
        EXPECT_EQ(r.restart.y, r.pause.y + r.pause.h + TOUCH_GAP) << t;
        EXPECT_EQ(r.help.y, r.restart.y + r.restart.h + TOUCH_GAP) << t;
    }
    EXPECT_GT(sideways, 20);
}

// Windows of exactly 4:3 and a little wider or taller, where the picture
// would fill the window up to its corner, with the desktops' and phones'
// sizes.
std::vector<Size> desktop_sizes() {
    std::vector<Size> sizes = screen_sizes();
    for (const int w : {320, 640, 777, 800, 1024, 1280, 1366, 1920})
        for (const int d : {-120, -60, -41, -40, -39, -17, -1, 0, 1, 17, 39, 40, 41, 60, 120}) {
            sizes.push_back({w, w * 3 / 4 + d});
            sizes.push_back({w * 4 / 3 + d, w});
        }
    return sizes;
}

// Without touch: the games button (in the window's corner) is never over the
// picture or the controls line, and the controls line never crosses the
// picture's border; the picture gives the button only the strip it needs,
// and with the panel open (the button over the panel) none.
TEST(PageRegions, WithoutTouchNothingCrossesThePicturesBorderAtAnySize) {
    const int strip_h = GAMES_BUTTON_H + 2 * TOUCH_GAP;
    for (const Size win : desktop_sizes()) {
        const PageRegions r = page_regions(win, false);
        const std::string t = tag(win);
        const bool over = r.help_form == HELP_OVER_PICTURE;
        ASSERT_TRUE(inside(r.canvas, win)) << t;
        EXPECT_TRUE(contains(r.canvas, r.picture)) << t;
        EXPECT_LE(std::abs(r.picture.h - r.picture.w * 3 / 4), 1) << t; // 4:3 to the pixel
        EXPECT_TRUE(inside(r.help, win)) << t;
        EXPECT_TRUE(over ? contains(r.picture, r.help) : !overlap(r.help, r.picture)) << t;
        EXPECT_TRUE(inside(r.games, win)) << t;
        EXPECT_EQ(r.games.x + r.games.w, win.w - TOUCH_GAP) << t;
        EXPECT_EQ(r.games.y, TOUCH_GAP) << t;
        EXPECT_EQ(r.games.w, GAMES_BUTTON_W) << t;
        EXPECT_FALSE(overlap(r.games, r.picture)) << t;
        EXPECT_FALSE(overlap(r.games, r.help)) << t;
        const Rect whole = picture_rect(win);
        if (!overlap(whole, r.games)) {
            EXPECT_EQ(r.canvas.h, win.h) << t << ": the canvas fills the window";
            EXPECT_EQ(r.canvas.w, win.w) << t << ": the canvas fills the window";
        }
        EXPECT_GE(r.picture.w, picture_rect({win.w, win.h - strip_h}).w) << t;
        const PageRegions open = page_regions(win, false, true);
        EXPECT_EQ(open.games.w, 0) << t;
        EXPECT_EQ(open.canvas.w, win.w) << t;
        EXPECT_EQ(open.canvas.h, win.h) << t;
        EXPECT_EQ(open.picture.w, whole.w) << t;
    }
}

// Where the picture goes around 4:3: below the button's strip, or beside it
// where that keeps the picture larger; a window the strip taller than 4:3
// holds the picture whole, at exactly twice 640x480.
TEST(PageRegions, WithoutTouchTheGamesButtonsStripAroundFourThree) {
    struct Case {
        Size window;
        Rect picture;
    } cases[] = {
        {{1280, 960}, {27, 40, 1226, 920}}, // exactly 4:3: the strip above
        {{800, 600}, {27, 40, 746, 560}},   // exactly 4:3
        {{1280, 1000}, {0, 40, 1280, 960}}, // the strip taller: the picture whole
        {{1280, 990}, {7, 40, 1266, 950}},  // a little taller
        {{1300, 960}, {37, 40, 1226, 920}}, // a little wider: still above
        {{1400, 960}, {16, 0, 1280, 960}},  // wider: beside, whole
        {{1000, 600}, {100, 0, 800, 600}},  // room in the bars: as ever
        {{800, 700}, {0, 50, 800, 600}},    // room in the bars: as ever
    };
    for (const Case& c : cases) {
        const PageRegions r = page_regions(c.window, false);
        const std::string t = tag(c.window);
        EXPECT_EQ(r.picture.x, c.picture.x) << t;
        EXPECT_EQ(r.picture.y, c.picture.y) << t;
        EXPECT_EQ(r.picture.w, c.picture.w) << t;
        EXPECT_EQ(r.picture.h, c.picture.h) << t;
    }
}

} // namespace
} // namespace qv
