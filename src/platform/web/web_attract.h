// The page's attract mode: at a game's end screen, after a while without a
// press, the best kept games of its mode (the best list as read last) play
// one after another at their own pace, silently, in a driver of their own,
// until something is pressed; then the end screen comes back as it was.
// What follows what is decided in driver/attract.h.
#pragma once

#include <cstdint>
#include <string>

#include "driver/attract.h"
#include "driver/driver.h"
#include "driver/pacing.h"

namespace qv {

struct Page;

struct PageAttract {
    Attract attract;
    bool begun = false;   // attract_begin was called for this end screen
    Driver driver;        // the kept game shown
    std::string shown;    // its replay's text
    FrameClock clock;     // its pace
    uint64_t last_ms = 0; // the last clock reading handed in
};

// Bits of what page_attract_tick returns (besides PAGE_DRAW).
constexpr int ATTRACT_WAIT = 2;    // call again at the next animation frame
constexpr int ATTRACT_SHOWING = 4; // a kept game is on screen: the prompt is hidden

// Whether the page's run is one attract mode follows: a game (not a replay
// watched) that has ended, with attract mode on.
bool page_attract_follows(const Page& p);

// Whether a kept game is on screen now.
bool page_attract_showing(const Page& p);

// A new run: whatever was waiting or showing is gone.
void page_attract_reset(Page& p);

// An animation frame at `now_ms` after the end: starts, plays and moves on
// the kept games. Returns PAGE_DRAW, ATTRACT_WAIT and ATTRACT_SHOWING bits.
int page_attract_tick(Page& p, uint64_t now_ms);

// A key, click or touch at `now_ms`: returns whether a kept game was showing,
// in which case the end screen's picture is painted again (PAGE_DRAW, with
// p.view filled in).
bool page_attract_pressed(Page& p, uint64_t now_ms);

} // namespace qv
