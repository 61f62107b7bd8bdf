// Bullets: firing, flight, hits with their awards and award text, and the
// removal of bullets that have left the field or hit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "objects/bullets.h"
#include "objects/target.h"

namespace qv {
namespace {

using field_test::blank_copy;
using field_test::CGA;
using field_test::count_color;
using field_test::open_field;
using field_test::reference_bullet_cga;
using field_test::same_picture;

// Takes exactly the stored length, so characters left behind it by a longer text do not show up.
std::string mark_text(const World& w) {
    return {w.MARK_STRING.chars.data(), w.MARK_STRING.length};
}

// A 640 x 200 field with the target drawn at (200, 100) and no bullets.
class BulletsTest : public field_test::CgaField {
  protected:
    static constexpr int TX = 200, TY = 100;

    // The base class prepares the field first; the target is then placed and drawn in its own
    // colour, because pictures use the device's current colour.
    void SetUp() override {
        CgaField::SetUp();
        w.TARGET_X = TX;
        w.TARGET_Y = TY;
        SETCOLOR(g.dev, w.TARGET_COLOR);
        PICTURE_TARGET(g);
    }

    // Puts bullet i in flight at (x, y), drawn there.
    void put_bullet(uint8_t i, int x, int y, double angle) {
        // Bullets are numbered from 1, as everywhere in these tests. The count is only ever
        // raised, so it ends as the highest number put in.
        w.BULLETS[i] = {static_cast<int16_t>(x), static_cast<int16_t>(y), angle};
        if (w.BULLETS_NUMBER < i) w.BULLETS_NUMBER = i;
        SETCOLOR(g.dev, w.BULLET_COLOR);
        PICTURE_BULLET(g, static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
};

TEST_F(BulletsTest, PictureIsSixRingsUpToSevenPixelsHigh) {
    // A new game without a target, so the whole screen can be compared with a picture holding
    // nothing but the bullet.
    Game fresh;
    open_field(fresh, CGA);
    SETCOLOR(fresh.dev, fresh.w.BULLET_COLOR);
    PICTURE_BULLET(fresh, 120, 60);
    Device want = blank_copy(fresh.dev);
    SETCOLOR(want, fresh.w.BULLET_COLOR);
    reference_bullet_cga(want, 120, 60);
    EXPECT_TRUE(same_picture(fresh.dev, want));
    // The largest ring has a vertical radius of 7: its top pixel is set and the one above it is
    // still background.
    EXPECT_EQ(field_test::field_pixel(fresh.dev, 120, 60 - 7), fresh.w.BULLET_COLOR);
    EXPECT_EQ(field_test::field_pixel(fresh.dev, 120, 60 - 8), 0);
}

TEST(BulletPicture, RingRadiiAreRoundedOnEveryScreen) {
    // At 640 x 200 a vertical-pixel length is 2.4 pixels wide, so R = 2 gives 4.8, rounded to 5,
    // and R = 7 gives 16.8, rounded to 17. At 640 x 480 pixels are square and the radii stay 2 to
    // 7.
    struct Case {
        Mode mode;
        int radii[6]; // Round(R × X_Y_SCALE) for R = 2..7
    } cases[] = {
        {CGA, {5, 7, 10, 12, 14, 17}},
        {test::MODE_350, {3, 4, 5, 7, 8, 10}},  // from 2.75, 4.12, 5.49, 6.87, 8.24, 9.61
        {test::MODE_HERC, {3, 5, 6, 8, 9, 11}}, // from 3.11, 4.66, 6.22, 7.77, 9.32, 10.88
        {test::MODE_480, {2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.mode));
        Game g;
        open_field(g, c.mode);
        SETCOLOR(g.dev, g.w.BULLET_COLOR);
        PICTURE_BULLET(g, 120, 60);
        Device want = blank_copy(g.dev);
        SETCOLOR(want, g.w.BULLET_COLOR);
        // The expected picture is drawn with the same CIRCLE routine, so this test checks the
        // radii and the centre, not the shape of a circle.
        for (int r : c.radii)
            CIRCLE(want, 120, 60, static_cast<uint16_t>(r));
        EXPECT_TRUE(same_picture(g.dev, want));
    }
}

// ---------------------------------------------------------------------------
// Firing.

TEST_F(BulletsTest, FireAppendsABulletAtTheTipAlongTheBarrel) {
    Game fresh;
    open_field(fresh, CGA);
    World& fw = fresh.w;
    fw.CANNON_ANGLE = PI / 5;
    // The tip's offset from the cannon at (248, 197): A to the right and B upwards, hence the
    // minus in the expected Y. The values are set by hand and need not fit the angle, which shows
    // that firing uses them as they stand.
    fw.CANNON_A = 35;
    fw.CANNON_B = 20;
    // These two are listed but not drawn. The picture compared at the end therefore holds the new
    // bullet alone and also shows that firing does not redraw the others.
    fw.BULLETS[1] = {100, 100, 0.1};
    fw.BULLETS[2] = {300, 50, -0.2};
    fw.BULLETS_NUMBER = 2;

    FIRE_BULLET(fresh);

    ASSERT_EQ(fw.BULLETS_NUMBER, 3);
    EXPECT_EQ(fw.BULLETS[3].X, 248 + 35);
    EXPECT_EQ(fw.BULLETS[3].Y, 197 - 20);
    EXPECT_DOUBLE_EQ(fw.BULLETS[3].ANGLE, PI / 5);
    EXPECT_EQ(fw.BULLETS[1].X, 100);
    EXPECT_EQ(fw.BULLETS[2].X, 300);
    Device want = blank_copy(fresh.dev);
    SETCOLOR(want, fw.BULLET_COLOR);
    reference_bullet_cga(want, 283, 177);
    EXPECT_TRUE(same_picture(fresh.dev, want));
}

// Five bullets is the limit. A refused shot must leave the count, every bullet and the screen
// untouched.
TEST_F(BulletsTest, FireWithFiveInFlightDoesNothing) {
    for (uint8_t i = 1; i <= 5; ++i)
        w.BULLETS[i] = {static_cast<int16_t>(40 * i), 150, 0.01 * i};
    w.BULLETS_NUMBER = 5;
    const auto before = w.BULLETS;
    // The device's running count of written pixels shows even a drawing that leaves the picture
    // looking the same.
    const uint64_t written = g.dev.pixels_written;

    FIRE_BULLET(g);

    EXPECT_EQ(w.BULLETS_NUMBER, 5);
    for (uint8_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(w.BULLETS[i].X, before[i].X);
        EXPECT_EQ(w.BULLETS[i].Y, before[i].Y);
        EXPECT_EQ(w.BULLETS[i].ANGLE, before[i].ANGLE);
    }
    EXPECT_EQ(g.dev.pixels_written, written);
}

// ---------------------------------------------------------------------------
// Flight without a hit: 30 vertical-pixel lengths per step.

TEST(BulletFlightTest, StepMovesThirtyVerticalPixelLengthsAndRedraws) {
    // The angle is measured from straight up, positive to the right, so dx is 72 sin and dy is -30
    // cos, both rounded. At PI / 4 that gives 50.9 and -21.2, so 51 and -21; at PI / 50 it gives
    // 4.5 and -29.9, so 5 and -30.
    struct Case {
        const char* what;
        double angle;
        int dx, dy;
    };
    const Case cases[] = {
        {"straight up", 0, 0, -30},       {"flat right", PI / 2, 72, 0},
        {"flat left", -PI / 2, -72, 0},   {"half right", PI / 4, 51, -21},
        {"half left", -PI / 4, -51, -21}, {"one cannon step right", PI / 50, 5, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        open_field(g, CGA);
        World& w = g.w;
        w.TARGET_X = 40; // far from the bullet's way
        w.TARGET_Y = 20;
        w.BULLETS[1] = {248, 150, c.angle};
        w.BULLETS_NUMBER = 1;
        SETCOLOR(g.dev, w.BULLET_COLOR);
        PICTURE_BULLET(g, 248, 150);

        MOVE_BULLET(g, 1);

        EXPECT_EQ(w.BULLETS[1].X, 248 + c.dx);
        EXPECT_EQ(w.BULLETS[1].Y, 150 + c.dy);
        EXPECT_EQ(w.BULLETS[1].ANGLE, c.angle);
        EXPECT_EQ(w.SCORE, 0);
        EXPECT_EQ(w.FIRE_POINTS_NUMBER, 0);
        // A blank field with the bullet at its new place only, so any pixel left at the old place
        // fails the comparison.
        Device want = blank_copy(g.dev);
        SETCOLOR(want, w.BULLET_COLOR);
        reference_bullet_cga(want, 248 + c.dx, 150 + c.dy);
        EXPECT_TRUE(same_picture(g.dev, want));
    }
}

TEST(BulletFlightTest, SidewaysBulletKeepsItsRowAndIsRemovedPastTheEdge) {
    struct Case {
        const char* what;
        double angle;
        int xs[3]; // after each of three frames; the third is past the edge
    };
    // Each step is 72 pixels. From 308 the bullet reaches 380, 452 and 524, past the right bound
    // of 501; from 188 it reaches 116, 44 and -28, past the left bound of 5.
    const Case cases[] = {{"right", PI / 2, {380, 452, 524}}, {"left", -PI / 2, {116, 44, -28}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        open_field(g, CGA);
        World& w = g.w;
        w.TARGET_X = 248;
        w.TARGET_Y = 20;
        // Row 197 is the lowest one still inside the field, so a sideways bullet there must not be
        // removed for its Y.
        w.BULLETS[1] = {static_cast<int16_t>(c.angle > 0 ? 308 : 188), 197, c.angle};
        w.BULLETS_NUMBER = 1;
        for (int frame = 0; frame < 3; ++frame) {
            MOVE_BULLET(g, 1);
            EXPECT_EQ(w.BULLETS[1].X, c.xs[frame]);
            EXPECT_EQ(w.BULLETS[1].Y, 197);
            // Moving only changes the position, even past the edge; taking the bullet off the list
            // is left to this call, made after each move as in a frame.
            COMPRESS_BULLETS_LIST(g);
            EXPECT_EQ(w.BULLETS_NUMBER, frame < 2 ? 1 : 0) << "after frame " << frame + 1;
        }
        EXPECT_EQ(count_color(g.dev, w.BULLET_COLOR), 0) << "the removed bullet was not erased";
    }
}

// ---------------------------------------------------------------------------
// Hits and awards. The hit area is a square: both distances below 27, the
// horizontal one counted in vertical-pixel lengths (63 pixels at 640 x 200).

TEST_F(BulletsTest, HitScoresByDistanceAndStartsTheTargetExplosion) {
    struct Case {
        int dx, dy; // bullet position relative to the target's centre, pixels
        int mark;
        const char* text;
    };
    // The horizontal offset is first turned into vertical-pixel lengths and rounded: 24 / 2.4 is
    // 10, and 63 / 2.4 is 26.25, so 26. The marks agree with 200 × (1 - d / (27√2)), where d is
    // the straight distance: offset (24, 10) is 10 by 10 lengths, d is 14.14 and the mark is 126.
    // Near the corner of the square, at 26 by 26, 7 points are left.
    const Case cases[] = {
        {0, 0, 200, "200"},   {2, 0, 195, "195"}, {24, 0, 148, "148"}, {24, 10, 126, "126"},
        {31, 13, 104, "104"}, {63, 0, 64, "64"},  {-63, 0, 64, "64"},  {0, 26, 64, "64"},
        {0, -26, 64, "64"},   {63, 26, 7, "7"},   {-63, -26, 7, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bullet at offset (" + std::to_string(c.dx) + ", " + std::to_string(c.dy) +
                     ")");
        // Each case needs its own game, because a hit starts an explosion and nothing can be hit
        // while one runs.
        Game fresh;
        open_field(fresh, CGA);
        World& fw = fresh.w;
        fw.TARGET_X = TX;
        fw.TARGET_Y = TY;
        SETCOLOR(fresh.dev, fw.TARGET_COLOR);
        PICTURE_TARGET(fresh);
        // Starting from 1000 shows that the mark is added to the score and does not replace it.
        fw.SCORE = 1000;
        // Empties the log so that the count of 80 below covers this one call, two numbers for each
        // of the 40 fire points.
        clear_random_log(fresh.rng);
        int16_t x = static_cast<int16_t>(TX + c.dx), y = static_cast<int16_t>(TY + c.dy);

        CHECK_BULLET_HIT(fresh, x, y);

        // The position is passed by reference and a hit parks it at (700, 500), outside the field,
        // so that COMPRESS_BULLETS_LIST later drops the bullet.
        EXPECT_EQ(x, 700);
        EXPECT_EQ(y, 500);
        EXPECT_EQ(fw.MARK, c.mark);
        EXPECT_EQ(mark_text(fw), c.text);
        EXPECT_EQ(fw.SCORE, 1000 + c.mark);
        EXPECT_EQ(count_color(fresh.dev, fw.TARGET_COLOR), 0) << "target not erased";
        EXPECT_EQ(fresh.dev.color, fw.MARK_COLOR);
        // The target explosion, around the target's centre.
        EXPECT_EQ(fw.EXPLOSION_CENTER_X, TX);
        EXPECT_EQ(fw.EXPLOSION_CENTER_Y, TY);
        EXPECT_EQ(fw.ALFA, 2.0);
        EXPECT_EQ(fw.EXPLOSION_BOUND, 20);
        EXPECT_TRUE(fw.EXPLOSION_WIPING);
        EXPECT_TRUE(fw.INIT_CENTER_FIRE);
        EXPECT_EQ(fw.FIRE_POINTS_NUMBER, 40);
        EXPECT_EQ(fresh.rng.log_count, 80);
    }
}

TEST_F(BulletsTest, NoHitOutsideTheSquareOrWhileAnExplosionRuns) {
    struct Case {
        const char* what;
        int dx, dy;
        uint8_t fire_points;
    };
    // The first distances that miss: 64 / 2.4 is 26.67, which rounds to 27, and the limit itself
    // is outside. In the last case the bullet is at the very centre and only the running explosion
    // prevents the hit.
    const Case cases[] = {
        {"64 pixels right: 27 lengths", 64, 0, 0},
        {"64 pixels left", -64, 0, 0},
        {"27 pixels below", 0, 27, 0},
        {"27 pixels above", 0, -27, 0},
        {"dead centre during an explosion", 0, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.FIRE_POINTS_NUMBER = c.fire_points;
        w.SCORE = 5;
        // A value no hit at these offsets left behind, so an unwanted write to MARK is noticed.
        // One game serves all cases because none of them may change it.
        w.MARK = 77;
        clear_random_log(g.rng);
        const Device before = g.dev;
        int16_t x = static_cast<int16_t>(TX + c.dx), y = static_cast<int16_t>(TY + c.dy);

        CHECK_BULLET_HIT(g, x, y);

        EXPECT_EQ(x, TX + c.dx);
        EXPECT_EQ(y, TY + c.dy);
        EXPECT_EQ(w.SCORE, 5);
        EXPECT_EQ(w.MARK, 77);
        EXPECT_EQ(g.rng.log_count, 0);
        EXPECT_EQ(g.dev.pixels_written, before.pixels_written);
        EXPECT_EQ(w.FIRE_POINTS_NUMBER, c.fire_points);
    }
}

TEST_F(BulletsTest, ScorePassesSixteenBitsWithoutWrapping) {
    // 65500 + 200 is 65700, above the 65535 that sixteen bits can hold.
    w.SCORE = 65500;
    int16_t x = TX, y = TY;
    CHECK_BULLET_HIT(g, x, y);
    EXPECT_EQ(w.SCORE, 65700);
}

TEST(BulletAwardTextTest, StandsBesideTheTargetTowardsTheMiddle) {
    struct Case {
        int tx, ty;
        int mark_x, mark_y;
    };
    // The text goes 48 pixels left when the target's X is 248 or more, otherwise right, and 20 up
    // when its Y is 97 or more, otherwise down. The first two cases are one pixel apart on both
    // axes to fix that border.
    const Case cases[] = {
        {248, 97, 248 - 48, 97 - 20}, // on the centre lines: left and up
        {247, 96, 247 + 48, 96 + 20},
        {400, 50, 400 - 48, 50 + 20},
        {100, 150, 100 + 48, 150 - 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("target at (" + std::to_string(c.tx) + ", " + std::to_string(c.ty) + ")");
        Game g;
        open_field(g, CGA);
        World& w = g.w;
        w.TARGET_X = static_cast<int16_t>(c.tx);
        w.TARGET_Y = static_cast<int16_t>(c.ty);
        SETCOLOR(g.dev, w.TARGET_COLOR);
        PICTURE_TARGET(g);
        // A bullet at the exact centre gives the mark 200 for every target position, so the text
        // to look for is the same in all cases.
        int16_t x = w.TARGET_X, y = w.TARGET_Y;

        CHECK_BULLET_HIT(g, x, y);

        EXPECT_EQ(w.MARK_X, c.mark_x);
        EXPECT_EQ(w.MARK_Y, c.mark_y);
        // The white pixels are those of "200" written at (MARK_X, MARK_Y),
        // save where a red particle has landed on one.
        Device text = blank_copy(g.dev);
        SETCOLOR(text, w.MARK_COLOR);
        OUTTEXTXY(text, c.mark_x, c.mark_y, "200");
        // Missing counts text pixels that are neither white nor covered by a particle; stray
        // counts white pixels where the text has none.
        int missing = 0, stray = 0;
        for (size_t i = 0; i < text.pixels.size(); ++i) {
            const bool want_white = text.pixels[i] == w.MARK_COLOR;
            const uint8_t got = g.dev.pixels[i];
            if (want_white && got != w.MARK_COLOR && got != w.FIRE_POINT_COLOR) ++missing;
            if (!want_white && got == w.MARK_COLOR) ++stray;
        }
        // Without this check an empty expected text would leave nothing to miss, and the next
        // check would pass for no reason.
        EXPECT_GT(count_color(text, w.MARK_COLOR), 0);
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(stray, 0);
    }
}

// ---------------------------------------------------------------------------
// One bullet's step: tested before and after it moves.

TEST_F(BulletsTest, BulletAlreadyInTheAreaHitsWhereItIsAndDoesNotMove) {
    // Tested before it moves, the bullet scores at distance 20. Had it moved first, it would be 10
    // above the centre and score 148.
    put_bullet(1, TX, TY + 20, 0);
    MOVE_BULLET(g, 1);
    EXPECT_EQ(w.MARK, 95); // distance 20
    EXPECT_EQ(w.BULLETS[1].X, 700);
    EXPECT_EQ(w.BULLETS[1].Y, 500);
    EXPECT_EQ(count_color(g.dev, w.BULLET_COLOR), 0) << "the bullet is still seen";
}

TEST_F(BulletsTest, BulletThatStepsIntoTheAreaHitsAtItsNewPlace) {
    // At 40 below, the first test misses. The step of 30 brings the bullet to 10 below, where the
    // second test hits.
    put_bullet(1, TX, TY + 40, 0);
    MOVE_BULLET(g, 1);
    EXPECT_EQ(w.MARK, 148); // 10 below the centre after its step
    EXPECT_EQ(w.BULLETS[1].X, 700);
    EXPECT_EQ(w.BULLETS[1].Y, 500);
    EXPECT_EQ(count_color(g.dev, w.BULLET_COLOR), 0);
}

TEST_F(BulletsTest, BulletThatStopsJustShortOfTheAreaFliesOn) {
    // One step of 30 takes it from 57 to 27 below, the nearest distance that still misses.
    put_bullet(1, TX, TY + 57, 0);
    MOVE_BULLET(g, 1);
    EXPECT_EQ(w.BULLETS[1].Y, TY + 27);
    EXPECT_EQ(w.FIRE_POINTS_NUMBER, 0);
    EXPECT_EQ(w.SCORE, 0);
}

TEST_F(BulletsTest, OfTwoBulletsInTheAreaOnlyTheFirstScores) {
    put_bullet(1, TX + 24, TY, 0); // 148
    put_bullet(2, TX, TY, 0);      // would be 200
    MOVE_BULLET(g, 1);
    // The first hit has started the explosion, so the second bullet cannot score although it is at
    // the centre; it just flies on by one step.
    MOVE_BULLET(g, 2);
    EXPECT_EQ(w.SCORE, 148);
    EXPECT_EQ(w.MARK, 148);
    EXPECT_EQ(w.BULLETS[1].X, 700);
    EXPECT_EQ(w.BULLETS[2].X, TX);
    EXPECT_EQ(w.BULLETS[2].Y, TY - 30);
}

TEST_F(BulletsTest, DuringAnExplosionABulletCrossesTheCentreAndScoresNothing) {
    w.FIRE_POINTS_NUMBER = 40;
    // A marker value: a new explosion would overwrite it with the target's X.
    w.EXPLOSION_CENTER_X = 1;
    put_bullet(1, TX, TY, 0);
    MOVE_BULLET(g, 1);
    EXPECT_EQ(w.BULLETS[1].X, TX);
    EXPECT_EQ(w.BULLETS[1].Y, TY - 30);
    EXPECT_EQ(w.SCORE, 0);
    EXPECT_EQ(w.EXPLOSION_CENTER_X, 1);
}

// ---------------------------------------------------------------------------
// Removing bullets at the end of the bullets' phase.

using BulletCompress = field_test::CgaField;

// The dropped bullets are not neighbours and kept ones follow each, so closing the gaps must move
// later bullets down without skipping or swapping any.
TEST_F(BulletCompress, DropsTheSecondAndFourthOfFiveAndKeepsTheOrder) {
    const BULLET five[] = {{100, 100, 0.1},
                           {502, 100, 0.2}, // right of MAX_X
                           {250, 60, 0.3},
                           {100, 1, 0.4}, // above MIN_Y
                           {300, 150, 0.5}};
    SETCOLOR(g.dev, w.BULLET_COLOR);
    for (uint8_t i = 1; i <= 5; ++i) {
        w.BULLETS[i] = five[i - 1];
        PICTURE_BULLET(g, five[i - 1].X, five[i - 1].Y);
    }
    w.BULLETS_NUMBER = 5;

    COMPRESS_BULLETS_LIST(g);

    ASSERT_EQ(w.BULLETS_NUMBER, 3);
    // The angles all differ, so they serve as labels telling which bullet ended in which place.
    EXPECT_EQ(w.BULLETS[1].ANGLE, 0.1);
    EXPECT_EQ(w.BULLETS[2].ANGLE, 0.3);
    EXPECT_EQ(w.BULLETS[3].ANGLE, 0.5);
    EXPECT_EQ(w.BULLETS[2].X, 250);
    EXPECT_EQ(w.BULLETS[2].Y, 60);
    EXPECT_EQ(w.BULLETS[3].X, 300);
    EXPECT_EQ(w.BULLETS[3].Y, 150);
    // Exactly the two dropped bullets have been erased.
    Device want = blank_copy(g.dev);
    SETCOLOR(want, w.BULLET_COLOR);
    // Indexes into the array count from 0, so these are bullets 1, 3 and 5. The five stand far
    // enough apart that erasing one does not damage another.
    for (int k : {0, 2, 4})
        reference_bullet_cga(want, five[k].X, five[k].Y);
    EXPECT_TRUE(same_picture(g.dev, want));
}

TEST_F(BulletCompress, BoundsAreInclusiveAndAnyBulletBeyondIsErased) {
    struct Case {
        const char* what;
        int x, y;
        bool kept;
    };
    // Tests each bound and the first value past it: X from 5 to 501 and Y from 2 to 197 are kept.
    // The parked place of a bullet that has hit is outside on both axes.
    const Case cases[] = {
        {"X = MAX_X", 501, 100, true}, {"X = MAX_X + 1", 502, 100, false},
        {"X = MIN_X", 5, 100, true},   {"X = MIN_X - 1", 4, 100, false},
        {"Y = MIN_Y", 200, 2, true},   {"Y = MIN_Y - 1", 200, 1, false},
        {"Y = MAX_Y", 200, 197, true}, {"Y = MAX_Y + 1", 200, 198, false},
        {"parked", 700, 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game fresh;
        open_field(fresh, CGA);
        World& fw = fresh.w;
        fw.BULLETS[1] = {static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 0.7};
        fw.BULLETS_NUMBER = 1;
        SETCOLOR(fresh.dev, fw.BULLET_COLOR);
        PICTURE_BULLET(fresh, fw.BULLETS[1].X, fw.BULLETS[1].Y);
        // Copied after the bullet is drawn, so the pixel count compared below covers only the
        // compress step.
        const Device drawn = fresh.dev;

        COMPRESS_BULLETS_LIST(fresh);

        EXPECT_EQ(fw.BULLETS_NUMBER, c.kept ? 1 : 0);
        if (c.kept) {
            EXPECT_EQ(fw.BULLETS[1].X, c.x);
            EXPECT_EQ(fw.BULLETS[1].Y, c.y);
            EXPECT_EQ(fresh.dev.pixels_written, drawn.pixels_written) << "a kept bullet was drawn";
        } else {
            // A bullet just past a bound can still have rings inside the field, 17 pixels wide to
            // each side, so it must be erased and not only dropped from the list.
            EXPECT_EQ(count_color(fresh.dev, fw.BULLET_COLOR), 0) << "not erased";
        }
    }
}

TEST_F(BulletCompress, EmptyListDrawsAndChangesNothing) {
    // This entry lies beyond the count and would be dropped if it were looked at; with a count of
    // zero it must be neither erased nor changed.
    w.BULLETS[1] = {700, 500, 0.0}; // stale
    w.BULLETS_NUMBER = 0;
    const uint64_t written = g.dev.pixels_written;
    COMPRESS_BULLETS_LIST(g);
    EXPECT_EQ(w.BULLETS_NUMBER, 0);
    EXPECT_EQ(w.BULLETS[1].X, 700);
    EXPECT_EQ(g.dev.pixels_written, written);
}

} // namespace
} // namespace qv
