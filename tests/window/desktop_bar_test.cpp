#include <gtest/gtest.h>

#include <algorithm>

#include "platform/desktop/viewer_bar.h"

namespace qv {
namespace {

// The picture stays 4:3 above the bar, the two never overlap and together
// they stay inside the output.
TEST(ViewerBar, LayoutKeepsThePictureFourByThreeAboveTheBar) {
    const Size outputs[] = {{640, 504}, {1280, 1008}, {1920, 1080},
                            {640, 480}, {800, 1200},  {320, 240}};
    for (const Size o : outputs) {
        SCOPED_TRACE(std::to_string(o.w) + "x" + std::to_string(o.h));
        const BarLayout l = bar_layout(o);
        ASSERT_GT(l.bar.h, 0);
        EXPECT_EQ(l.bar.y + l.bar.h, o.h);
        EXPECT_EQ(l.bar.w, o.w);
        EXPECT_LE(l.picture.y + l.picture.h, l.bar.y);
        EXPECT_LE(l.picture.x + l.picture.w, o.w);
        EXPECT_NEAR(l.picture.w * 3, l.picture.h * 4, 4);
    }
    EXPECT_EQ(bar_layout({640, 504}).bar.h, BAR_UNIT_ROWS);
    EXPECT_EQ(bar_layout({1280, 1008}).bar.h, 2 * BAR_UNIT_ROWS);
    EXPECT_EQ(bar_layout({100, 30}).bar.h, 0); // no room: the picture has it all
    EXPECT_EQ(bar_layout({100, 30}).picture.h, 30);
}

TEST(ViewerBar, WordsSayTimeFrameSpeedAndKeys) {
    BarFacts f;
    f.timeline = true;
    f.frame = 1234;
    f.last_frame = 3913;
    f.fps = 60;
    f.speed = "2x";
    f.keys = "Space Left";
    EXPECT_EQ(bar_text(f), "0:20 / 1:05  frame 1234 / 3913  2x  player: Space Left");
    f.paused = true;
    f.autopilot = true;
    f.keys.clear();
    EXPECT_EQ(bar_text(f), "0:20 / 1:05  frame 1234 / 3913  2x  paused  autopilot");
    BarFacts playing;
    playing.keys = "Right";
    EXPECT_EQ(bar_text(playing), "player: Right");
}

// The timeline's played part grows with the frame; text is drawn; a click
// maps back to the frame under it, both ends included.
TEST(ViewerBar, TimelineShowsHowFarAndAClickSeeks) {
    const Size size = {640, 24};
    const auto played_px = [&](uint64_t frame) {
        BarFacts f;
        f.timeline = true;
        f.frame = frame;
        f.last_frame = 400;
        std::vector<uint32_t> argb;
        draw_bar(argb, size, f);
        EXPECT_EQ(argb.size(), 640u * 24u);
        EXPECT_NE(std::count(argb.begin(), argb.end(), 0xFFC0C0C0u), 0); // the words
        return std::count(argb.begin(), argb.begin() + size.w, 0xFF00AAAAu);
    };
    EXPECT_EQ(played_px(0), 0);
    EXPECT_EQ(played_px(200), 320);
    EXPECT_EQ(played_px(400), 640);
    EXPECT_EQ(played_px(9999), 640);
    EXPECT_EQ(bar_frame_at(-5, 640, 400), 0u);
    EXPECT_EQ(bar_frame_at(0, 640, 400), 0u);
    EXPECT_EQ(bar_frame_at(639, 640, 400), 400u);
    EXPECT_EQ(bar_frame_at(10000, 640, 400), 400u);
    EXPECT_NEAR(static_cast<double>(bar_frame_at(320, 640, 400)), 200.0, 1.0);
    EXPECT_EQ(bar_frame_at(5, 1, 400), 0u);
}

} // namespace
} // namespace qv
