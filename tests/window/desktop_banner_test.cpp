// What the window says over its picture (banner.h).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/desktop/banner.h"

namespace qv {
namespace {

TitleFacts facts(PlayStage stage, int32_t score = 0, int fps = 12) {
    TitleFacts f;
    f.state = stage;
    f.score = score;
    f.fps = fps;
    return f;
}

using Lines = std::vector<std::string>;

TEST(Banner, SaysThePauseTheEndAndTheSpeedJustChosen) {
    EXPECT_EQ(banner_lines(facts(PlayStage::paused), false),
              (Lines{"PAUSED", "P: go on   Escape: quit"}));
    TitleFacts watching = facts(PlayStage::paused);
    watching.watching = true;
    EXPECT_EQ(banner_lines(watching, false), (Lines{"PAUSED", "P: go on   Escape: stop"}));
    EXPECT_EQ(banner_lines(facts(PlayStage::game_over, 3348), false),
              (Lines{"GAME OVER", "Score 3348", "Enter: play again   Escape: quit"}));
    // With a board to send to, B is named as bound.
    TitleFacts with_board = facts(PlayStage::game_over, 5);
    with_board.board_set = true;
    EXPECT_EQ(banner_lines(with_board, false),
              (Lines{"GAME OVER", "Score 5", "Enter: play again   Escape: quit",
                     "B: send to the board"}));
    Bindings moved = default_bindings();
    ASSERT_EQ(bind_keys(moved, "submit", "f6"), "");
    with_board.keys = &moved;
    EXPECT_EQ(banner_lines(with_board, false).back(), "F6: send to the board");
    EXPECT_EQ(banner_lines(facts(PlayStage::replay_finished, 12), false),
              (Lines{"REPLAY FINISHED", "Score 12", "Enter: watch again   Escape: quit"}));
    EXPECT_EQ(banner_lines(facts(PlayStage::playing, 0, 20), true),
              (Lines{"Speed: fast (20 frames a second)"}));
    EXPECT_EQ(banner_lines(facts(PlayStage::playing, 0, 30), true),
              (Lines{"Speed: 30 frames a second"}));
    // Nothing over a game that plays, over --frames' last picture, or after the player left.
    for (PlayStage s : {PlayStage::playing, PlayStage::watching, PlayStage::stopped,
                        PlayStage::left, PlayStage::not_started})
        EXPECT_TRUE(banner_lines(facts(s), false).empty()) << static_cast<int>(s);
    // The end says itself even right after a speed change.
    EXPECT_EQ(banner_lines(facts(PlayStage::game_over, 5), true)[0], "GAME OVER");
}

TEST(Banner, IsTextInABorderedBoxPlacedInThePicture) {
    const Lines lines = {"GAME OVER", "Score 3348", "Enter: play again   Escape: quit"};
    for (int scale : {1, 2, 3}) {
        const Banner b = make_banner(lines, scale);
        // The longest line and a glyph's margin each side; the lines, their gaps and 8 pixels
        // above and below.
        EXPECT_EQ(b.width, (32 + 2) * 8 * scale);
        EXPECT_EQ(b.height, (3 * 12 - 4 + 16) * scale);
        ASSERT_EQ(b.argb.size(), static_cast<size_t>(b.width) * static_cast<size_t>(b.height));
        const uint32_t border = b.argb[0];
        EXPECT_EQ(b.argb.back(), border);
        EXPECT_EQ(b.argb[static_cast<size_t>(scale) * b.width + scale], 0xFF000000u); // paper
        EXPECT_GT(std::count(b.argb.begin(), b.argb.end(), 0xFFFFFFFFu), 100 * scale * scale);
        EXPECT_TRUE(std::all_of(b.argb.begin(), b.argb.end(),
                                [](uint32_t c) { return (c >> 24) == 0xFF; }));
    }
    EXPECT_EQ(make_banner({}, 2).width, 0);
    const Rect pic{100, 0, 800, 600};
    const Rect at = banner_place(pic, {400, 90});
    EXPECT_EQ(at.x, 300);
    EXPECT_EQ(at.y, 170);
    EXPECT_EQ(banner_scale(480), 2);
    EXPECT_EQ(banner_scale(200), 1);
    EXPECT_EQ(banner_scale(10000), 8);
}

} // namespace
} // namespace qv
