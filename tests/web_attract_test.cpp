// Attract mode on the page (src/platform/web/web_attract.cpp), built natively
// and driven through the exports the page's script calls: at a game's end
// screen the best kept games of its mode play after the idle time, one after
// another, and a key brings the end screen's picture back exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/crc.h"
#include "native_playback.h"
#include "platform/web/web_exports.h"
#include "platform/web/web_link.h"
#include "platform/web/web_page.h"
#include "test_support.h"

namespace qv {
namespace {

constexpr double FRAME_MS = 1000.0 / 60;

bool open_page(const std::string& q) {
    return qv_open(q.data(), static_cast<int>(q.size())) != 0;
}

int key(const std::string& k) {
    return qv_key(k.data(), static_cast<int>(k.size()), 0);
}

// The autopilot's game of `seed`, `frames` long, recorded as the page keeps it.
std::string recorded(Mode mode, uint32_t seed, uint64_t frames) {
    RunSetup s;
    s.mode = mode;
    s.seed = seed;
    s.autopilot = true;
    s.frame_limit = frames;
    return record_natively(s);
}

// The best list read with these games kept (in this order), as the page's
// script hands them over.
void keep(const std::vector<std::string>& games) {
    qv_best_clear();
    for (size_t i = 0; i < games.size(); ++i) {
        const ProvenGame p = prove_game(games[i]);
        const std::string fields = "2026-12-24 10:0" + std::to_string(i) + "\n" +
                                   mode_text(p.mode) + "\nautopilot\n" + std::to_string(p.score);
        const std::string packed = pack_replay(games[i]);
        qv_best_add(static_cast<int>(i), fields.data(), static_cast<int>(fields.size()),
                    packed.data(), static_cast<int>(packed.size()));
    }
    while (qv_best_work()) {
    }
    qv_best_list();
}

uint32_t shown_seed() {
    const Page& p = the_page();
    return page_attract_showing(p) ? p.attract.driver.setup.seed : 0;
}

// Ticks from `from_ms` a frame at a time until a kept game of another seed
// than `seed` shows (or none does); returns the time reached.
double tick_until_not(uint32_t seed, double from_ms, int most_ticks) {
    double t = from_ms;
    for (int i = 0; i < most_ticks && shown_seed() == seed; ++i)
        qv_attract_tick(t += FRAME_MS);
    return t;
}

TEST(WebAttract, KeptGamesPlayAtTheEndScreenUntilAKeyBringsItBack) {
    // Kept: a 640x480 game (another mode), a low and a high 640x200 game.
    const std::string other = recorded({640, 480}, 3, 120);
    const std::string low = recorded({640, 200}, 11, 60);
    const std::string high = recorded({640, 200}, 12, 400);
    ASSERT_LT(prove_game(low).score, prove_game(high).score);
    ASSERT_TRUE(open_page("?mode=640x200&seed=5&frames=0&attract=2"));
    ASSERT_EQ(qv_start(0), PAGE_RUNNING | PAGE_ENDED);
    ASSERT_EQ(qv_attract_follows(), 1);
    keep({other, low, high});
    Page& p = the_page();
    page_layout(p, {1280, 800});
    ASSERT_TRUE(page_take_changes(p));
    const std::vector<uint32_t> end_screen = p.rgba;
    const std::string prompt = qv_prompt();

    // Idle from the first tick; two seconds later the best of the mode plays.
    EXPECT_EQ(qv_attract_tick(1000), ATTRACT_WAIT);
    EXPECT_EQ(qv_attract_tick(2999), ATTRACT_WAIT);
    EXPECT_EQ(shown_seed(), 0u);
    EXPECT_EQ(qv_attract_tick(3000), PAGE_DRAW | ATTRACT_WAIT | ATTRACT_SHOWING);
    EXPECT_EQ(shown_seed(), 12u);
    EXPECT_NE(p.rgba, end_screen);
    EXPECT_EQ(p.view[VIEW_CLEAR], 1);

    // Played to its end (400 frames at 60 a second), then the next one.
    double t = tick_until_not(12, 3000, 2000);
    EXPECT_EQ(shown_seed(), 11u);
    EXPECT_EQ(p.attract.driver.game->frame, 0u); // from its start
    // ... and round again to the best after the last.
    t = tick_until_not(11, t, 2000);
    EXPECT_EQ(shown_seed(), 12u);

    // A key stops it, and does nothing else: the end screen exactly as it was.
    qv_attract_tick(t += FRAME_MS);
    EXPECT_EQ(key("Enter"), PAGE_KEEP | PAGE_BACK);
    EXPECT_EQ(shown_seed(), 0u);
    EXPECT_EQ(p.rgba, end_screen);
    EXPECT_EQ(p.view[VIEW_CLEAR], 1);
    EXPECT_EQ(qv_prompt(), prompt);
    EXPECT_TRUE(play_ended(p.driver));

    // Idle afresh from the press; the best one first again.
    EXPECT_EQ(qv_attract_tick(t + 1999), ATTRACT_WAIT);
    EXPECT_EQ(qv_attract_tick(t + 2000) & ATTRACT_SHOWING, ATTRACT_SHOWING);
    EXPECT_EQ(shown_seed(), 12u);
    // A click or touch does the same as a key; a second one finds nothing shown.
    EXPECT_EQ(qv_attract_press(t + 2100), PAGE_BACK);
    EXPECT_EQ(p.rgba, end_screen);
    EXPECT_EQ(qv_attract_press(t + 2200), 0);

    // A press while waiting puts the show off; Enter then plays a new game,
    // whose end screen waits afresh.
    EXPECT_EQ(qv_attract_tick(t + 4100), ATTRACT_WAIT);
    EXPECT_EQ(shown_seed(), 0u);
    EXPECT_EQ(key("Enter") & PAGE_RESTART, PAGE_RESTART);
    ASSERT_EQ(qv_start(0), PAGE_RUNNING | PAGE_ENDED); // as the script starts it
    EXPECT_EQ(qv_attract_tick(t + 99999), ATTRACT_WAIT);
    EXPECT_EQ(shown_seed(), 0u);
}

TEST(WebAttract, WhatTheWindowCountsAsAPressStopsAKeptGameShown) {
    constexpr int PAD_A = 1 << 0, PAD_UNBOUND = 1 << 6, PAD_START = 1 << 9, PAD_DPAD_LEFT = 1 << 14;
    struct Case {
        const char* press;
        int (*act)(double now_ms);
        int result; // what it returns
        bool stops;
        int connected_before = 1; // a pad was connected before
    };
    const std::vector<Case> cases = {
        {"a key", [](double) { return key("x"); }, PAGE_KEEP | PAGE_BACK, true},
        {"a click", [](double t) { return qv_attract_press(t); }, PAGE_BACK, true},
        // A and Start ask for another game at the end screen: not while a kept game shows.
        {"the pad's A", [](double t) { return qv_pad(PAD_A, 0, 1, t); }, PAGE_BACK, true},
        {"the pad's Start", [](double t) { return qv_pad(PAD_START, 0, 1, t); }, PAGE_BACK, true},
        {"the d-pad", [](double t) { return qv_pad(PAD_DPAD_LEFT, 0, 1, t); }, PAGE_BACK, true},
        {"the stick past half way", [](double t) { return qv_pad(0, -0.6, 1, t); }, PAGE_BACK,
         true},
        {"the stick inside its dead zone", [](double t) { return qv_pad(0, 0.4, 1, t); }, 0, false},
        {"a button bound to nothing", [](double t) { return qv_pad(PAD_UNBOUND, 0, 1, t); }, 0,
         false},
        {"a pad plugged in", [](double t) { return qv_pad(0, 0, 1, t); }, 0, false, 0},
    };
    const std::string kept = recorded({640, 200}, 12, 400);
    ASSERT_TRUE(open_page("?mode=640x200&seed=5&frames=0&attract=2"));
    ASSERT_EQ(qv_start(0), PAGE_RUNNING | PAGE_ENDED);
    keep({kept});
    Page& p = the_page();
    page_layout(p, {1280, 800});
    ASSERT_TRUE(page_take_changes(p));
    const std::vector<uint32_t> end_screen = p.rgba;
    double t = 1000;
    qv_pad(0, 0, 1, t);
    const std::string prompt = qv_prompt(); // with a pad connected
    for (const Case& c : cases) {
        qv_pad(0, 0, c.connected_before, t); // nothing held
        qv_attract_tick(t);
        qv_attract_press(t); // idle from now
        qv_attract_tick(t + 1999);
        ASSERT_EQ(shown_seed(), 0u) << c.press;
        qv_attract_tick(t + 2000);
        ASSERT_EQ(shown_seed(), 12u) << c.press;
        t += 2000 + FRAME_MS;
        qv_attract_tick(t);
        EXPECT_EQ(c.act(t), c.result) << c.press;
        EXPECT_EQ(shown_seed(), c.stops ? 0u : 12u) << c.press;
        EXPECT_TRUE(play_ended(p.driver)) << c.press;
        if (c.stops) {
            // The end screen exactly as it was, idle afresh from the press.
            EXPECT_EQ(p.rgba, end_screen) << c.press;
            EXPECT_EQ(qv_prompt(), prompt) << c.press;
            EXPECT_EQ(qv_attract_tick(t + 1999), ATTRACT_WAIT) << c.press;
            EXPECT_EQ(qv_attract_tick(t + 2000) & ATTRACT_SHOWING, ATTRACT_SHOWING) << c.press;
        }
        t += 2000;
        EXPECT_EQ(qv_attract_press(t), PAGE_BACK) << c.press;
    }

    // The d-pad while the end screen waits puts the show off, as a key does.
    qv_pad(0, 0, 1, t);
    qv_attract_tick(t + 1500);
    EXPECT_EQ(qv_pad(PAD_DPAD_LEFT, 0, 1, t + 1500), 0);
    EXPECT_EQ(qv_attract_tick(t + 2000), ATTRACT_WAIT);
    EXPECT_EQ(qv_attract_tick(t + 3499), ATTRACT_WAIT);
    EXPECT_EQ(qv_attract_tick(t + 3500) & ATTRACT_SHOWING, ATTRACT_SHOWING);
}

TEST(WebAttract, NothingShowsWhenTurnedOffOrNothingOfTheModeIsKept) {
    struct Case {
        const char* query;
        std::vector<std::string> kept;
        int tick; // what a tick long after the end returns
    };
    const std::string wide = recorded({640, 480}, 3, 60);
    const std::string narrow = recorded({640, 200}, 4, 60);
    const std::vector<Case> cases = {
        {"?mode=640x200&frames=0&attract=0", {narrow}, 0},
        {"?mode=640x200&attract=1", {narrow}, 0}, // the game still runs
        {"?mode=640x200&frames=0&attract=1", {}, ATTRACT_WAIT},
        {"?mode=640x200&frames=0&attract=1", {wide}, ATTRACT_WAIT},
        {"?mode=640x200&frames=0&attract=1", {narrow}, PAGE_DRAW | ATTRACT_WAIT | ATTRACT_SHOWING},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(open_page(c.query)) << c.query;
        ASSERT_NE(qv_start(1) & PAGE_RUNNING, 0);
        keep(c.kept);
        qv_attract_tick(0);
        EXPECT_EQ(qv_attract_tick(100000), c.tick) << c.query << " " << c.kept.size();
    }
    // The page's setting reads as --attract-after does; 30 s unless it says.
    ASSERT_TRUE(open_page("?seed=1"));
    EXPECT_EQ(the_page().opts.attract_after_s, DEFAULT_ATTRACT_AFTER_S);
    ASSERT_TRUE(open_page("?attract=90"));
    EXPECT_EQ(the_page().opts.attract_after_s, 90u);
    EXPECT_FALSE(open_page("?attract="));
    EXPECT_STREQ(qv_message(), "quilvarendos: attract needs a value, got an empty one");
    for (const char* bad : {"-1", "1.5", "86401"}) {
        EXPECT_FALSE(open_page(std::string("?attract=") + bad)) << bad;
        EXPECT_NE(std::string(qv_message()).find("bad idle time '" + std::string(bad) + "'"),
                  std::string::npos)
            << qv_message();
    }
}

} // namespace
} // namespace qv
