// A figure draws what its parts draw: the same pixels, as often, wherever
// it stands and however the clip rectangle cuts it.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "gfx/figure.h"
#include "objects/bullets.h"
#include "objects/target.h"

namespace qv {
namespace {

// The parts of a figure, drawn one by one.
struct Parts {
    std::vector<uint16_t> radii;
    int arm = -1; // the target's cross, when 0 or more
};

void draw_parts(Device& d, const Parts& p, int x, int y) {
    for (const uint16_t r : p.radii)
        CIRCLE(d, x, y, r);
    if (p.arm >= 0) {
        LINE(d, x - p.arm, y, x + p.arm, y);
        LINE(d, x, y - TARGET_RADIUS, x, y + TARGET_RADIUS);
    }
}

Parts target_parts(Game& g) {
    Parts p;
    for (int k = 2; k <= 4; ++k)
        p.radii.push_back(wrapu16(scaled_length(g, TARGET_RING_STEP * k)));
    p.arm = scaled_length(g, TARGET_RADIUS);
    return p;
}

Parts bullet_parts(Game& g) {
    Parts p;
    for (int r = BULLET_INNER_RADIUS; r <= BULLET_RADIUS; ++r)
        p.radii.push_back(wrapu16(scaled_length(g, r)));
    return p;
}

class FigureModes : public ::testing::TestWithParam<Mode> {};

TEST_P(FigureModes, TheGamesFiguresDrawWhatTheirPartsDraw) {
    std::mt19937 rng(41);
    const Mode m = GetParam();
    const std::unique_ptr<Game> g = test::started_game(m);
    const Parts targets = target_parts(*g), bullets = bullet_parts(*g);
    const Figure& target = target_figure(*g);
    const Figure& bullet = bullet_figure(*g);
    ASSERT_TRUE(target.usable);
    ASSERT_TRUE(bullet.usable);
    Device by_figure = field_test::blank_copy(g->dev), by_parts = by_figure;
    const auto pick = [&rng](int lo, int hi) {
        return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1));
    };
    int drawn_whole = 0;
    for (int i = 0; i < 3000; ++i) {
        SCOPED_TRACE("figure " + std::to_string(i));
        const bool is_target = i % 2 == 0;
        // Clip rectangles anywhere, some narrower than the figure; the
        // figure wholly inside, cut on any side, or wholly outside.
        const int vx = pick(0, m.width / 2), vy = pick(0, m.height / 2);
        const int16_t clip = rng() % 6 ? CLIPON : CLIPOFF;
        const int vx2 = vx + pick(0, m.width), vy2 = vy + pick(0, m.height);
        SETVIEWPORT(by_figure, vx, vy, vx2, vy2, clip);
        SETVIEWPORT(by_parts, vx, vy, vx2, vy2, clip);
        const int x = pick(-120, m.width + 120) - vx, y = pick(-60, m.height + 60) - vy;
        for (const uint8_t color : {uint8_t(1 + i % 15), uint8_t{0}}) {
            SETCOLOR(by_figure, color);
            SETCOLOR(by_parts, color);
            // Refused (cut both across and down), the parts stand in, as
            // the game draws them then.
            if (DRAW_FIGURE(by_figure, is_target ? target : bullet, x, y))
                ++drawn_whole;
            else
                draw_parts(by_figure, is_target ? targets : bullets, x, y);
            draw_parts(by_parts, is_target ? targets : bullets, x, y);
            ASSERT_EQ(by_figure.pixels_written, by_parts.pixels_written) << "at " << x << "," << y;
            if (by_figure.pixels != by_parts.pixels)
                FAIL() << field_test::same_picture(by_figure, by_parts).message() << " at " << x
                       << "," << y;
        }
    }
    EXPECT_EQ(test::count_nonzero(by_figure), 0);
    EXPECT_GT(drawn_whole, 2000); // of the 6000 draws
}

INSTANTIATE_TEST_SUITE_P(Displays, FigureModes, ::testing::ValuesIn(SUPPORTED_MODES),
                         [](const auto& info) { return mode_text(info.param); });

// Where a figure cannot stand in for its parts, they are drawn one by one:
// the target's cross wrapping around the 16-bit ends, a device logging its
// writes (which must see them in the parts' order).
TEST(Figures, TheTargetIsItsPartsNearThe16BitEndsAndWhileWritesAreLogged) {
    const std::unique_ptr<Game> g = test::started_game(field_test::VGA);
    const Parts parts = target_parts(*g);
    for (const int x : {32767, 32760, -32768, -32760, 100}) {
        SCOPED_TRACE("x " + std::to_string(x));
        Device want = field_test::blank_copy(g->dev);
        g->dev = want;
        std::vector<uint32_t> log;
        if (x == 100) g->dev.write_log = &log;
        g->w.TARGET_X = static_cast<int16_t>(x);
        g->w.TARGET_Y = 50;
        SETCOLOR(g->dev, 2);
        SETCOLOR(want, 2);
        PICTURE_TARGET(*g);
        LINE(want, wrap16(x - parts.arm), 50, wrap16(x + parts.arm), 50);
        for (const uint16_t r : parts.radii)
            CIRCLE(want, x, 50, r);
        LINE(want, x, 50 - TARGET_RADIUS, x, 50 + TARGET_RADIUS);
        EXPECT_TRUE(field_test::same_picture(g->dev, want));
        EXPECT_EQ(g->dev.pixels_written, want.pixels_written);
        if (x == 100) {
            EXPECT_EQ(log.size(), g->dev.pixels_written);
            EXPECT_FALSE(DRAW_FIGURE(g->dev, target_figure(*g), x, 50));
        }
    }
}

// A part the figure cannot hold makes it unusable, never wrong.
TEST(Figures, ARadiusBeyondTheOutlinesOrASlantedLineIsRefused) {
    const std::unique_ptr<Game> g = test::started_game(field_test::VGA);
    Figure f;
    begin_figure(f, g->dev);
    add_circle(f, g->dev, 300);
    end_figure(f);
    EXPECT_FALSE(f.usable);
    EXPECT_FALSE(DRAW_FIGURE(g->dev, f, 100, 100));
    begin_figure(f, g->dev);
    add_line(f, 0, 0, 3, 4);
    end_figure(f);
    EXPECT_FALSE(f.usable);
    begin_figure(f, g->dev);
    add_circle(f, g->dev, 12);
    end_figure(f);
    EXPECT_TRUE(f.usable);
}

} // namespace
} // namespace qv
