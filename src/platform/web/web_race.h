// Racing a challenge on the page: a challenge link holds the sender's game;
// the receiver plays its mode, seed and pace, recorded as any game on the
// page, while the sender's game plays beside it in lockstep (driver/race.h),
// frame for frame, checked as any replay is. The player's run is started and
// stepped exactly as without the race: its picture, log and recording are
// those of the same keys alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"
#include "driver/race.h"
#include "driver/replay_check.h"

namespace qv {

struct Page;
struct PageWords;

struct PageRace {
    std::shared_ptr<ReplayPlayback> armed; // the sender's game, raced at the next start
    std::unique_ptr<Race> race;            // the race on screen, if the run is one
    std::vector<uint32_t> rgba;            // the sender's screen as R,G,B,A bytes
};

// Prepares the challenge `packed` (the compact form of links) to be raced at
// the next start. Returns false, with the message in p.message, for a text
// that is not a replay.
bool page_arm_race(Page& p, std::string_view packed, std::string_view source);

// The run about to start: with a challenge armed, its mode, seed and pace,
// the player at the keys. Returns whether the run is a race.
bool page_race_setup(Page& p, RunSetup& s);

// The player's run has started: the sender's game starts beside it.
void page_race_start(Page& p, bool racing);

// After each of the player's frames: the sender's game to the same frame;
// once the player's game is over, to its own end.
void page_race_follow(Page& p);

// Whether the run on screen is a race.
bool page_racing(const Page& p);

// The sender's screen as R,G,B,A bytes (its mode's size), converted now.
const std::vector<uint32_t>& page_race_rgba(Page& p);

// The line beside the sender's picture, in the language of `w`: both
// scores, and once both games are over, both results and who won.
std::string page_race_line(const PageWords& w, const Page& p);

// The sender's game's summary line as --headless prints it, once both games
// are over ("" before, or when it went out of sync).
std::string page_race_summary(const Page& p);

} // namespace qv
