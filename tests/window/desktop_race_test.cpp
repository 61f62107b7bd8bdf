// The race's column beside the player's picture: where the two go, and the
// words under the recorded game.
#include <gtest/gtest.h>

#include "platform/desktop/race_panel.h"

namespace qv {
namespace {

TEST(RacePanel, PictureAndColumnShareTheOutputWithoutOverlap) {
    struct Case {
        Size output;
        Rect picture;
        Rect column;
    };
    const Case cases[] = {
        {{960, 480}, {0, 0, 640, 480}, {640, 0, 320, 480}},      // the race's own window
        {{1920, 480}, {480, 0, 640, 480}, {1120, 0, 320, 480}},  // wide: centred together
        {{960, 1080}, {0, 300, 640, 480}, {640, 300, 320, 480}}, // tall: centred upright
        {{0, 0}, {}, {}},
    };
    for (const Case& c : cases) {
        const RaceLayout l = race_layout(c.output);
        EXPECT_EQ(l.picture.x, c.picture.x) << c.output.w << "x" << c.output.h;
        EXPECT_EQ(l.picture.y, c.picture.y);
        EXPECT_EQ(l.picture.w, c.picture.w);
        EXPECT_EQ(l.picture.h, c.picture.h);
        EXPECT_EQ(l.column.x, c.column.x);
        EXPECT_EQ(l.column.w, c.column.w);
        EXPECT_LE(l.column.x + l.column.w, c.output.w);
    }
    const Size s = race_window_size({640, 480});
    EXPECT_EQ(s.w, 960);
    EXPECT_EQ(s.h, 480);
}

TEST(RacePanel, TheWindowWithItsColumnFitsTheDesktop) {
    // The scale asked for (or chosen) is for the picture; the column adds
    // half its width, and the whole window must fit.
    const struct {
        Size usable;
        int asked;
        int scale; // the picture's scale the window gets
    } cases[] = {{{1920, 1080}, 3, 2}, {{1920, 1080}, 2, 2}, {{2880, 1440}, 3, 3},
                 {{1280, 1024}, 2, 1}, {{1000, 700}, 4, 1},  {{0, 0}, 3, 3}};
    for (const auto& c : cases) {
        const int scale = fitting_window_scale(c.asked, race_picture_room(c.usable));
        EXPECT_EQ(scale, c.scale) << c.usable.w << "x" << c.usable.h << " asked " << c.asked;
        const Size window = race_window_size(window_size_for_scale(scale));
        if (c.usable.w > 0 && scale > 1) {
            EXPECT_LE(window.w, c.usable.w);
            EXPECT_LE(window.h, c.usable.h);
        }
        const int chosen = default_window_scale(race_picture_room(c.usable));
        if (chosen > 1) {
            EXPECT_LE(race_window_size(window_size_for_scale(chosen)).w, c.usable.w);
        }
    }
}

TEST(RacePanel, TheWordsSayBothScoresThenBothEndsAndWhoWon) {
    RaceFacts f;
    f.player_score = 120;
    f.rival_score = 90;
    EXPECT_EQ(race_lines(f), (std::vector<std::string>{"you   120", "rival 90"}));
    f.rival_end = "game_over"; // the recorded game ended first: no winner yet
    EXPECT_EQ(race_lines(f).back(), "rival: game over");
    f.player_ended = true;
    f.player_end = "escape";
    EXPECT_EQ(race_lines(f), (std::vector<std::string>{"you   120", "rival 90", "you: escape",
                                                       "rival: game over", "you win"}));
    f.player_score = 90;
    EXPECT_EQ(race_lines(f).back(), "a draw");
    f.player_score = 10;
    EXPECT_EQ(race_lines(f).back(), "rival wins");
}

TEST(RacePanel, TheColumnShowsTheRecordedPictureAtItsSize) {
    // A 4x3 screen, each pixel its own colour index, drawn into a 2-wide column.
    const std::vector<uint8_t> pixels = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    std::array<uint32_t, 16> palette{};
    for (uint32_t i = 0; i < 16; ++i)
        palette[i] = 0xFF000000u | i;
    std::vector<uint32_t> argb;
    draw_race_column(argb, {2, 3}, pixels, {4, 3}, palette, RaceFacts{});
    ASSERT_EQ(argb.size(), 6u);
    // The picture is 2x1 (4:3 of the width): the centres of the two halves of row 1.
    EXPECT_EQ(argb[0], 0xFF000000u | 5);
    EXPECT_EQ(argb[1], 0xFF000000u | 7);
    // A screen of the wrong size is not read.
    draw_race_column(argb, {2, 3}, {1, 2}, {4, 3}, palette, RaceFacts{});
    EXPECT_EQ(argb[0], 0xFF000000u);
}

} // namespace
} // namespace qv
