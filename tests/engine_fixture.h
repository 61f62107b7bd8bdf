// Shared helpers for the play-field object tests: a device opened the way
// start-up opens it, with the play field as the clipped drawing area and
// nothing drawn on it, plus ways to compare pictures and read random draws
// (logged, as for a trace).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/random.h"
#include "game/startup.h"
#include "game/world.h"
#include "gfx/device.h"
#include "test_support.h"

namespace qv::field_test {

constexpr Mode CGA = test::MODE_200;
constexpr Mode VGA = test::MODE_480;
using test::count_color;

// Opens the display, derives the geometry and clips drawing to the play
// field. The screen stays blank: no frame, no target, no cannon.
inline void open_field(Game& g, Mode m, uint32_t seed = 1) {
    g.dev.display = m;
    ASSERT_TRUE(START_INIT(g));
    World& w = g.w;
    SETVIEWPORT(g.dev, w.MIN_X, w.MIN_Y, w.MAX_X, w.MAX_Y, CLIPON);
    seed_random(g.rng, seed);
    g.rng.logging = true; // the tests read the draws
    w.LEVEL = 1;
    w.ENEMIES_REST = 1;
    w.LIVES_REST = 3;
    w.BULLETS_NUMBER = 0;
    w.FIRE_POINTS_NUMBER = 0;
    w.EXPLOSION_COUNTER = 0;
}

// A device showing the same screen and drawing area, with a blank picture:
// the place to draw what a figure should look like.
inline Device blank_copy(const Device& d) {
    Device r = d;
    std::fill(r.pixels.begin(), r.pixels.end(), uint8_t{0});
    r.pixels_written = 0;
    return r;
}

// Pixel at a play-field point.
inline uint8_t field_pixel(const Device& d, int x, int y) {
    return pixel_at(d, x + d.vp_x1, y + d.vp_y1);
}

// Two framebuffers show the same picture; on failure says where they differ.
inline ::testing::AssertionResult same_picture(const Device& got, const Device& want) {
    if (got.width != want.width || got.height != want.height)
        return ::testing::AssertionFailure() << "screen sizes differ";
    int differing = 0;
    std::ostringstream where;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            const uint8_t a = pixel_at(got, x, y), b = pixel_at(want, x, y);
            if (a == b) continue;
            if (differing < 8)
                where << " (" << x - got.vp_x1 << "," << y - got.vp_y1 << "): got " << int{a}
                      << " want " << int{b} << ";";
            ++differing;
        }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " pixels differ (play-field coordinates)" << where.str();
}

// The random draws logged since the last clear.
inline std::vector<RandomDraw> draws(const RandomSource& rs) {
    const int n = std::min(rs.log_count, RANDOM_LOG_CAPACITY);
    return {rs.log.begin(), rs.log.begin() + n};
}

// Round as the game rounds: halves away from zero.
inline int round_half_away(double x) {
    return static_cast<int>(std::lround(x));
}

// The pictures of the figures, drawn from their dimensions with the raw
// device operations, in the device's current colour.
inline void reference_target(Device& d, int x, int y, int ring2, int ring3, int ring4, int arm) {
    CIRCLE(d, x, y, static_cast<uint16_t>(ring2));
    CIRCLE(d, x, y, static_cast<uint16_t>(ring3));
    CIRCLE(d, x, y, static_cast<uint16_t>(ring4));
    LINE(d, x - arm, y, x + arm, y);
    LINE(d, x, y - 20, x, y + 20);
}

// The target as it looks on a 640 x 200 screen: rings 24, 36, 48, arm 48.
inline void reference_target_cga(Device& d, int x, int y) {
    reference_target(d, x, y, 24, 36, 48, 48);
}

// A bullet on a 640 x 200 screen: six rings of radius 5, 7, 10, 12, 14, 17.
inline void reference_bullet_cga(Device& d, int x, int y) {
    for (int r : {5, 7, 10, 12, 14, 17})
        CIRCLE(d, x, y, static_cast<uint16_t>(r));
}

// A 640 x 200 play field, empty and ready for single operations.
class CgaField : public ::testing::Test {
  protected:
    Game g;
    World& w = g.w;

    void SetUp() override {
        open_field(g, CGA);
        ASSERT_EQ(w.MID_X, 248);
        ASSERT_EQ(w.MID_Y, 97);
        ASSERT_EQ(w.MAX_Y, 197);
        ASSERT_EQ(w.MIN_X, 5);
        ASSERT_EQ(w.MOVE_STEP_X, 48);
        ASSERT_NEAR(w.X_Y_SCALE, 2.408291, 1e-6);
    }
};

} // namespace qv::field_test
