// Replays on the page: every game played there is recorded as it goes, in the
// same replay format as the native game; a replay opened from a file, a link
// or the best games is prepared with the same checks as --replay and played
// at the next start. The page's script only moves the bytes (files, the
// clipboard, the URL's fragment); what is accepted, and what is said about
// it, is decided here.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"
#include "driver/output.h"
#include "driver/recorder.h"
#include "driver/replay_check.h"

namespace qv {

struct PageWords;

struct Page;

// A replay file or a link's unpacked text larger than this is refused (the
// native game keeps its best games under the same bound).
constexpr size_t MAX_PAGE_REPLAY_BYTES = 64u * 1024u * 1024u;
// A replay link longer than this (the whole URL) is not made: save the file.
constexpr size_t MAX_LINK_CHARS = 64u * 1024u;

struct PageReplays {
    StringOutput recording; // the game played last (or still playing), as a replay
    std::unique_ptr<ReplayRecorder> recorder;
    std::shared_ptr<ReplayPlayback> armed; // plays at the next start
    std::string armed_text;
    std::string watched_text; // the replay playing, or played last
    bool watching = false;    // the run is a replay being watched
};

// Prepares `text`, from `source` ("replay file game.qvr", "replay link", ...),
// to play at the next start. Returns false, with the message in p.message
// ("quilvarendos: bad replay file game.qvr: line 3: ..."), for a text that is
// not a replay; nothing else changes then.
bool page_arm_replay(Page& p, std::string text, std::string_view source);

// The same for a replay in the compact form of links and kept games (see
// web_link.h), unpacked first.
bool page_arm_packed_replay(Page& p, std::string_view packed, std::string_view source);

// A replay the page could not even unpack (a damaged link): the same kind of
// message, with the page's reason.
void page_refuse_replay(Page& p, std::string_view source, std::string_view reason);

// Sets up the run about to start: the armed replay plays (its header fixes
// the mode, seed, autopilot and pace), or else the game from the page's
// options is recorded by a recorder added to `sinks`.
void page_replay_setup(Page& p, RunSetup& s, std::vector<FrameSink*>& sinks);

// The replay of the run on screen: the one watched, or the game's recording
// (without its end line while the game goes on).
const std::string& page_replay_text(const Page& p);

// A file name for it: "quilvarendos-640x480-seed-77.qvr".
std::string page_replay_name(const Page& p);

// The line to show when a watched replay went out of sync, as the native
// game prints it ("quilvarendos: replay out of sync at frame 60: ..."), or "".
std::string page_replay_note(const Page& p);

// The prompt at the end of a watched replay, in the language of `w`.
std::string page_replay_prompt(const PageWords& w, const Driver& d);

// "" when a link of `link_chars` characters may be made, else why not.
std::string page_link_problem(const PageWords& w, size_t link_chars);

} // namespace qv
