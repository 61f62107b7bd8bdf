// Attract mode (driver/attract.h): which kept games play at a game's end,
// when they start and when the end screen comes back; and its option.
#include <gtest/gtest.h>

#include <vector>

#include "driver/attract.h"
#include "driver/options.h"

namespace qv {
namespace {

// Feeds the attract functions hand-written clock readings instead of real time, so each due moment
// can be checked to the exact tick. The playlist tests stand alone. The timing tests carry one
// Attract through begin, due, shown and pressed in order, since each call's answer depends on the
// calls before it.
constexpr Mode VGA = {640, 480};
constexpr Mode CGA = {640, 200};

TEST(AttractTest, PlaysTheCountingGamesOfTheModeBestFirst) {
    const std::vector<AttractCandidate> kept = {
        {VGA, 300, true}, {CGA, 900, true},
        {VGA, 700, true}, {VGA, 950, false}, // not verified: never shown
        {VGA, 700, true},                    // a tie keeps the list's order
    };
    // The answers are places in kept, not scores: 2 and 4 tie at 700, then 0 with 300. Place 3 has
    // the highest score but is unverified, and place 1 belongs to the other mode.
    EXPECT_EQ(attract_playlist(kept, VGA), (std::vector<size_t>{2, 4, 0}));
    EXPECT_EQ(attract_playlist(kept, CGA), (std::vector<size_t>{1}));
    EXPECT_TRUE(attract_playlist(kept, {800, 600}).empty());
    EXPECT_TRUE(attract_playlist({}, VGA).empty());
}

TEST(AttractTest, StartsAfterTheIdleTimeAndGoesRoundUntilAPress) {
    Attract a;
    // Idle time 1000, three games, clock at 5000, so the first game is due at 6000 and not at
    // 5999.
    attract_begin(a, 1000, 3, 5000);
    EXPECT_FALSE(attract_due(a, 5999));
    EXPECT_EQ(attract_due(a, 6000), 0u);
    EXPECT_FALSE(attract_due(a, 9000)) << "one shows at a time";
    EXPECT_EQ(attract_shown(a), 1u);
    EXPECT_EQ(attract_shown(a), 2u);
    EXPECT_EQ(attract_shown(a), 0u) << "after the last, the best again";
    EXPECT_TRUE(attract_pressed(a, 9500)) << "a press while one shows: the end screen";
    EXPECT_FALSE(attract_shown(a));
    EXPECT_FALSE(attract_pressed(a, 9600)) << "a press at the end screen only waits again";
    EXPECT_FALSE(attract_due(a, 10599));
    // The wait runs from the last press: 9600 + 1000 = 10600.
    EXPECT_EQ(attract_due(a, 10600), 0u) << "idle again: the best first";
}

TEST(AttractTest, APressBeforeItIsDueWaitsTheWholeTimeAgain) {
    Attract a;
    attract_begin(a, 1000, 2, 0);
    EXPECT_FALSE(attract_pressed(a, 900));
    EXPECT_FALSE(attract_due(a, 1000));
    // With unsigned readings, 800 - 900 would wrap to a huge idle time and start a game at once.
    EXPECT_FALSE(attract_due(a, 800)) << "a reading from before the press";
    EXPECT_EQ(attract_due(a, 1900), 0u);
}

TEST(AttractTest, NothingShowsWhenOffOrNothingIsKept) {
    Attract off;
    // An idle time of 0 means off, even with three games to show.
    attract_begin(off, 0, 3, 0);
    EXPECT_FALSE(attract_due(off, 1u << 30));
    Attract none;
    attract_begin(none, 1000, 0, 0);
    EXPECT_FALSE(attract_due(none, 1u << 30));
    EXPECT_FALSE(attract_shown(none));
}

TEST(AttractTest, TheOptionSetsTheIdleTime) {
    EXPECT_EQ(parse_command_line({}).options.attract_after_s, DEFAULT_ATTRACT_AFTER_S);
    EXPECT_EQ(parse_command_line({"--attract-after", "0"}).options.attract_after_s, 0u);
    EXPECT_EQ(parse_command_line({"--attract-after", "5"}).options.attract_after_s, 5u);
    for (const char* bad : {"-1", "x", "86401", ""})
        EXPECT_FALSE(parse_command_line({"--attract-after", bad}).ok) << bad;
}

} // namespace
} // namespace qv
