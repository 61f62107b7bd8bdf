/*
 * Plays a recorded replay through a Driver and lets a host move about in it. viewer_open or
 * viewer_attach must prepare the Viewer first; after that, ticks and seeks both advance through
 * step(), which runs one driver frame and may keep a checkpoint. Going back replaces the driver's
 * whole state, either from frame 0 (restart) or from a checkpoint (resume), and both read the
 * replay's lines afresh through fresh_setup. The number of lines read ties a checkpoint to its
 * place in the replay, so v.lines must point at the counter that the current playback reads from.
 */
#include "driver/viewer.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "driver/speeds.h"

namespace qv {

namespace {

// The replay's setup, reading its lines afresh (skipping the first `skip`).
bool fresh_setup(Viewer& v, uint64_t skip, RunSetup& s, std::string& error) {
    std::unique_ptr<LineSource> source = v.open(error);
    if (!source) return false;
    auto lines = std::make_unique<CountedLines>(std::move(source));
    std::string line;
    bool complete = false;
    while (lines->count() < skip)
        if (!lines->next_line(line, complete, error)) {
            // No error text means the source simply ended, with fewer lines than were read from it
            // before.
            if (error.empty()) error = "the replay file changed while playing";
            return false;
        }
    // Taken before the move below: the playback owns the counter from then on, and this bare
    // pointer is good only as long as that playback lives.
    v.lines = lines.get();
    auto playback = std::make_shared<ReplayPlayback>();
    playback->header = v.header;
    playback->has_end = v.has_end;
    playback->last_frame = v.last_frame;
    playback->lines = std::move(lines);
    s = replay_setup(std::move(playback));
    return true;
}

// The sinks that follow what is shown, through every playback.
std::vector<FrameSink*> shown_sinks(Viewer& v) {
    std::vector<FrameSink*> sinks = {&v.keys};
    if (v.sounds) sinks.push_back(v.sounds);
    return sinks;
}

// A seek back: the other sinks (a native run's outputs) are told the run
// stopped, and follow it no more.
void detach_outputs(Viewer& v) {
    // Needs the old game and sinks, so it runs before the driver is replaced. A driver not yet
    // started, as on viewer_open's first restart, has nobody to tell. The new driver gets its
    // sinks from shown_sinks, so the outputs are told once.
    Driver& d = *v.driver;
    if (d.started && !driver_done(d))
        for (FrameSink* sink : d.sinks)
            if (sink != &v.keys && sink != v.sounds) sink->stopped(*d.game, RunEnd::stopped);
}

// Starts the playback afresh at frame 0, with the sinks of what is shown only.
bool restart(Viewer& v, std::string& error) {
    RunSetup s;
    // Comes before anything is torn down: if the lines cannot be had, the playback on show stays
    // as it was.
    if (!fresh_setup(v, 0, s, error)) return false;
    detach_outputs(v);
    Driver& d = *v.driver;
    d = Driver{};
    error = driver_start(d, std::move(s), v.display, shown_sinks(v));
    if (!error.empty()) return false;
    v.problem.clear();
    return true;
}

// Goes on from a checkpoint, as the playback stood after its frame.
bool resume(Viewer& v, const ViewerCheckpoint& c, std::string& error) {
    RunSetup s;
    // Skipping the lines read by the checkpoint puts the source level with the copied checker,
    // which has already taken them in.
    if (!fresh_setup(v, c.lines, s, error)) return false;
    detach_outputs(v);
    Driver& d = *v.driver;
    d = Driver{};
    d.setup = std::move(s);
    // A copy, so that the checkpoint can be resumed from again.
    d.game = std::make_unique<Game>(*c.game);
    d.sinks = shown_sinks(v);
    d.started = true;
    d.checker = c.checker;
    // The copied checker has a null playback; it must point at the one this driver now owns, hence
    // after the setup is moved in.
    d.checker.playback = d.setup.replay.get();
    d.frame_keys.reserve(KEY_QUEUE_KEYSTROKES);
    v.keys = c.keys;
    // The sounds go on from the game as it stood after the checkpoint's frame.
    if (v.sounds) v.sounds->started(d.setup, {*d.game, nullptr, 0, d.end});
    v.problem.clear();
    return true;
}

// Keeps the playback as it stands, when its frame is due for a checkpoint.
void keep_checkpoint(Viewer& v) {
    const Driver& d = *v.driver;
    const uint64_t frame = d.game->frame;
    // For a last frame of 18000 this is max(240, 18000 / 32 + 1) = 563, which gives 31
    // checkpoints, the last at frame 17453.
    const uint64_t every =
        std::max(VIEWER_CHECKPOINT_FRAMES, v.last_frame / VIEWER_MAX_CHECKPOINTS + 1);
    if (!v.lines || driver_done(d) || frame == 0 || frame % every != 0) return;
    // Frames played again after a seek back are already kept. Skipping them leaves the list in
    // rising order without duplicates, which viewer_seek's search relies on.
    if (!v.checkpoints.empty() && v.checkpoints.back().frame >= frame) return;
    ViewerCheckpoint c;
    c.frame = frame;
    c.game = std::make_unique<Game>(*d.game);
    c.game->rng.logging = false;
    c.checker = d.checker;
    // The pointer belongs to the running playback, which a later restart or resume destroys.
    c.checker.playback = nullptr;
    c.lines = v.lines->count();
    c.keys = v.keys;
    v.checkpoints.push_back(std::move(c));
}

// One frame, and a checkpoint when it is due.
void step(Viewer& v) {
    driver_step(*v.driver);
    keep_checkpoint(v);
}

bool at_end(const Viewer& v) {
    return driver_done(*v.driver);
}

} // namespace

// Only a line actually delivered counts, so a failed read or the end leaves the count at the true
// position.
bool CountedLines::next_line(std::string& line, bool& complete, std::string& error) {
    if (!lines_->next_line(line, complete, error)) return false;
    ++count_;
    return true;
}

bool viewer_open(Viewer& v, ReplayLinesOpener open, const DisplayFacts& display, std::string& error,
                 SoundCueSink* sounds) {
    v.open = std::move(open);
    v.sounds = sounds;
    v.driver = &v.own;
    v.display = display;
    std::unique_ptr<LineSource> first = v.open(error);
    if (!first) return false;
    Replay outline;
    if (!read_replay(*first, outline, error, ReplayLimits{}, false)) return false;
    v.header = outline.header;
    v.has_end = outline.has_end;
    v.last_frame = outline.last_frame;
    v.playing = true;
    v.speed = VIEWER_NORMAL_SPEED;
    v.owed_quarters = 0;
    v.problem.clear();
    v.checkpoints.clear();
    return restart(v, error);
}

// `d` must have its game and replay set, and must outlive its use here, since only its address is
// kept.
void viewer_attach(Viewer& v, Driver& d, ReplayLinesOpener open, SoundCueSink* sounds) {
    v.open = std::move(open);
    v.sounds = sounds;
    v.driver = &d;
    const ReplayPlayback& p = *d.setup.replay;
    v.header = p.header;
    v.has_end = p.has_end;
    v.last_frame = p.last_frame;
    v.display = DisplayFacts{}; // start-up found the display
    v.playing = true;
    v.speed = VIEWER_NORMAL_SPEED;
    v.owed_quarters = 0;
    v.problem.clear();
    // The run's lines are counted from here on, for the checkpoints.
    auto counted = std::make_unique<CountedLines>(std::move(d.setup.replay->lines),
                                                  d.checker.reader.lines_fed());
    v.lines = counted.get();
    d.setup.replay->lines = std::move(counted);
    v.checkpoints.clear();
    d.sinks.push_back(&v.keys);
    // The driver has already started, so sinks added now are told of the start by hand. A sound
    // sink already in the list is not told twice.
    v.keys.started(d.setup, {*d.game, nullptr, 0, d.end});
    if (sounds && std::find(d.sinks.begin(), d.sinks.end(), sounds) == d.sinks.end()) {
        d.sinks.push_back(sounds);
        sounds->started(d.setup, {*d.game, nullptr, 0, d.end});
    }
}

int viewer_fps(const Viewer& v) {
    return v.header.fps > 0 ? v.header.fps : DEFAULT_FPS;
}

std::string viewer_clock_text(uint64_t frame, int fps) {
    // Minutes are not folded into hours. Frame 1500 at 20 frames a second is 75 seconds, shown as
    // 1:15.
    const uint64_t seconds = frame / static_cast<uint64_t>(fps > 0 ? fps : DEFAULT_FPS);
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02u", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned>(seconds % 60));
    return text;
}

int viewer_tick(Viewer& v) {
    if (!v.playing) return 0;
    // A frame costs four quarters. At 1/2x the debt goes 2, then 4, so every second tick runs one
    // frame; less than a frame is left over for the next tick.
    v.owed_quarters += VIEWER_SPEED_QUARTERS[v.speed];
    int ran = 0;
    while (v.owed_quarters >= 4 && !at_end(v)) {
        v.owed_quarters -= 4;
        step(v);
        ++ran;
    }
    if (at_end(v)) {
        v.playing = false;
        v.owed_quarters = 0;
    }
    return ran;
}

void viewer_play_pause(Viewer& v) {
    v.owed_quarters = 0;
    if (v.playing) {
        v.playing = false;
        return;
    }
    // A playback that went out of sync is not started again: it stays paused on the frame where it
    // stopped.
    if (at_end(v) && !viewer_out_of_sync(v)) {
        if (!viewer_seek(v, 0)) return;
    }
    v.playing = !at_end(v);
}

void viewer_change_speed(Viewer& v, int steps) {
    int s = v.speed + steps;
    if (s < 0) s = 0;
    if (s >= VIEWER_SPEED_COUNT) s = VIEWER_SPEED_COUNT - 1;
    v.speed = s;
    // A part of a frame owed at the old speed is not carried into the new one.
    v.owed_quarters = 0;
}

std::string viewer_speed_text(const Viewer& v) {
    const int q = VIEWER_SPEED_QUARTERS[v.speed];
    if (q < 4) return "1/" + std::to_string(4 / q) + "x";
    return std::to_string(q / 4) + "x";
}

bool viewer_seek(Viewer& v, uint64_t frame) {
    if (frame > v.last_frame) frame = v.last_frame;
    v.owed_quarters = 0;
    // From the last checkpoint at or before the frame: back, or forward past
    // the frame shown (its frames were played and checked before); a seek back
    // before the first one starts from frame 0.
    const uint64_t now = viewer_frame(v);
    const ViewerCheckpoint* from = nullptr;
    // The last match wins. With checkpoints at 240, 480 and 720 and frame 600 shown, a seek to 500
    // resumes at 480, one to 700 plays on from 600, one to 800 resumes at 720, and one to 100
    // finds none and restarts.
    for (const ViewerCheckpoint& c : v.checkpoints)
        if (c.frame <= frame && (frame < now || (c.frame > now && !viewer_out_of_sync(v))))
            from = &c;
    if (from || frame < now) {
        std::string error;
        if (from ? !resume(v, *from, error) : !restart(v, error)) {
            v.problem = error;
            v.playing = false;
            return false;
        }
    }
    // Stepping can add checkpoints and so move the vector's storage: from here on `from` only
    // tells whether one was used and must not be dereferenced.
    while (viewer_frame(v) < frame && !at_end(v))
        step(v);
    // Silent on the way; what sounded before the seek stops.
    if (v.sounds && (from || frame < now || viewer_frame(v) != now)) v.sounds->cut();
    if (at_end(v)) v.playing = false;
    return viewer_frame(v) == frame && !viewer_out_of_sync(v);
}

bool viewer_step(Viewer& v, int64_t frames) {
    v.playing = false;
    const uint64_t now = viewer_frame(v);
    // Negating after the cast to unsigned gives the right size even for the lowest int64_t, where
    // a signed negation would overflow.
    const uint64_t by =
        frames < 0 ? 0 - static_cast<uint64_t>(frames) : static_cast<uint64_t>(frames);
    // Going back further than frame 0 stops there: 100 frames back from frame 60 gives 0, not a
    // wrapped huge number. The upper end is clamped in viewer_seek.
    const uint64_t target = frames >= 0 ? now + by : by > now ? 0 : now - by;
    return viewer_seek(v, target);
}

bool viewer_jump(Viewer& v, int direction) {
    // viewer_step pauses, so the state is remembered here and put back afterwards, unless the jump
    // reached the end.
    const bool was_playing = v.playing;
    const bool ok =
        viewer_step(v, static_cast<int64_t>(direction) * VIEWER_JUMP_SECONDS * viewer_fps(v));
    v.playing = was_playing && !at_end(v);
    return ok;
}

bool viewer_act(Viewer& v, ViewerAction a) {
    switch (a) {
    case ViewerAction::play_pause:
        viewer_play_pause(v);
        // Playing from the end may seek without handing back a result, so a failure to open the
        // lines is read from `problem`.
        return v.problem.empty();
    case ViewerAction::frame_back:
        return viewer_step(v, -1);
    case ViewerAction::frame_forward:
        return viewer_step(v, 1);
    case ViewerAction::jump_back:
        return viewer_jump(v, -1);
    case ViewerAction::jump_forward:
        return viewer_jump(v, 1);
    case ViewerAction::slower:
        viewer_change_speed(v, -1);
        return true;
    case ViewerAction::faster:
        viewer_change_speed(v, 1);
        return true;
    case ViewerAction::to_start:
        return viewer_seek(v, 0);
    case ViewerAction::to_end:
        return viewer_seek(v, v.last_frame);
    }
    return false;
}

std::optional<ViewerAction> viewer_action_for_key(Keystroke k) {
    struct KeyAction {
        Keystroke key;
        ViewerAction action;
    };
    static constexpr KeyAction KEYS[] = {
        {plain_key(pc::SPACE), ViewerAction::play_pause},
        {plain_key(','), ViewerAction::frame_back},
        {plain_key('.'), ViewerAction::frame_forward},
        {extended_key(pc::SCAN_LEFT), ViewerAction::jump_back},
        {extended_key(pc::SCAN_RIGHT), ViewerAction::jump_forward},
        {plain_key('-'), ViewerAction::slower},
        {plain_key('['), ViewerAction::slower},
        {plain_key('+'), ViewerAction::faster},
        {plain_key('='), ViewerAction::faster}, // + without Shift
        {plain_key(']'), ViewerAction::faster},
        {extended_key(pc::SCAN_HOME), ViewerAction::to_start},
        {extended_key(pc::SCAN_END), ViewerAction::to_end},
    };
    // The first match wins, so a keystroke should stand in the table once, while several may share
    // an action.
    for (const KeyAction& ka : KEYS)
        if (ka.key == k) return ka.action;
    return std::nullopt;
}

} // namespace qv
