// Where the page's touch buttons go, at every size a phone or tablet may
// have from 320x480 up, held either way: no button overlaps another, the
// picture or the controls line, each is large enough for a thumb, and the
// rows keep their shape. Without touch, the controls line never crosses the
// picture's border.
#include <gtest/gtest.h>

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
    const char* names[] = {"left", "right", "fire", "pause", "quit", "games"};
    for (const Size win : screen_sizes()) {
        const PageRegions r = page_regions(win, true);
        const Rect buttons[] = {r.left, r.right, r.fire, r.pause, r.quit, r.games};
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

// Held upright: pause, games and quit share a row in thirds; turn left and
// right take a quarter of the row below each and fire the half that is left,
// all a gap apart and a gap from the screen's sides.
TEST(PageRegions, HeldUprightTheRowsAreInThirdsAndQuarters) {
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
        const int third = (win.w - 4 * TOUCH_GAP) / 3;
        EXPECT_EQ(r.pause.w, third) << t;
        EXPECT_EQ(r.quit.w, third) << t;
        EXPECT_EQ(r.quit.x + r.quit.w, win.w - TOUCH_GAP) << t;
        EXPECT_EQ(r.games.y, r.pause.y) << t;
        EXPECT_EQ(r.picture.y, 0) << t;
    }
    EXPECT_GT(upright, 20);
}

TEST(PageRegions, WithoutTouchTheControlsLineNeverCrossesThePicturesBorder) {
    for (const Size win : screen_sizes()) {
        const PageRegions r = page_regions(win, false);
        const bool over = r.help_form == HELP_OVER_PICTURE;
        EXPECT_TRUE(inside(r.help, win)) << tag(win);
        EXPECT_TRUE(over ? contains(r.picture, r.help) : !overlap(r.help, r.picture)) << tag(win);
        EXPECT_EQ(r.games.w, 0) << tag(win); // the style sheet's corner
    }
}

} // namespace
} // namespace qv
