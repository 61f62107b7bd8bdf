// The page's replay viewer and key display over the one run (web_page.h):
// a replay watched on the page is taken over by a Viewer (driver/viewer.h),
// so that it can be paused, stepped, sped up and sought on its timeline; the
// keys the game took are shown beside the picture while watching, and while
// playing when the page's query asks for it (showkeys=1).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/driver.h"

namespace qv {

struct Page;

// Bits of what the viewer's exports return.
constexpr int VIEWER_DRAW = 1;    // the picture changed: paint it
constexpr int VIEWER_RUNNING = 2; // the replay runs on (tick again, no prompt)

// The run about to start: the key display follows it (it is added to `sinks`).
void page_viewer_setup(Page& p, std::vector<FrameSink*>& sinks);

// The run has started: a watched replay is taken over by the viewer.
void page_viewer_started(Page& p);

// One tick of the run's pace: the viewer's frames when watching, else one
// frame. Returns how many frames ran.
int page_viewer_tick(Page& p);

// After a control or a seek: what the page is to do (VIEWER_* bits).
int page_viewer_moved(Page& p);

// What the viewer and the key display show, as JSON: {"viewing", "showKeys",
// "frame", "last", "time", "total", "speed", "playing", "autopilot", "keys",
// "crc", "outOfSync"}.
std::string page_viewer_json(const Page& p);

} // namespace qv
