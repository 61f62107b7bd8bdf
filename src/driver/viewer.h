// Watching a replay: play and pause, speeds from a quarter to sixteen times
// the replay's own pace, a frame back or forward, five seconds back or
// forward, and a seek to any frame. A seek lands on exactly the frame a
// straight playback shows there, with every check up to it run: a seek
// forward plays on from the frame shown, a seek back plays the replay again
// from its start (the engine runs a five-minute game in a few hundredths of a
// second, so no states are stored). No clock: the host calls viewer_tick at
// the replay's own pace, and the speed decides how many frames a tick runs.
//
// What the viewer presents follows the frame shown after any seek: the keys
// shown and, given one, the host's sound cues. Only the frames a tick runs
// sound; the frames a seek runs through to its frame are silent, and a seek
// cuts what was sounding (SoundCueSink::take_cut). A native run's file
// outputs (trace, recording) are records of one straight pass: they follow
// the playback until the first seek back, and then end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/key_display.h"
#include "driver/replay.h"
#include "driver/replay_check.h"
#include "driver/sound_cues.h"

namespace qv {

// The replay's lines once more from their start, each time the viewer plays
// it afresh (a file opened again, or a string kept in memory). Null with
// `error` when they cannot be had.
using ReplayLinesOpener = std::function<std::unique_ptr<LineSource>(std::string& error)>;

// The speeds, in quarters of the replay's own pace: 1/4x to 16x.
inline constexpr int VIEWER_SPEED_QUARTERS[] = {1, 2, 4, 8, 16, 32, 64};
inline constexpr int VIEWER_SPEED_COUNT =
    static_cast<int>(sizeof VIEWER_SPEED_QUARTERS / sizeof VIEWER_SPEED_QUARTERS[0]);
inline constexpr int VIEWER_NORMAL_SPEED = 2; // 1x
inline constexpr int VIEWER_JUMP_SECONDS = 5;

// The replay's lines, counted as they are read, so that a playback kept at
// a frame can go on from the same line.
class CountedLines final : public LineSource {
  public:
    // `lines` has given `read` lines already.
    explicit CountedLines(std::unique_ptr<LineSource> lines, uint64_t read = 0)
        : lines_(std::move(lines)), count_(read) {}
    bool next_line(std::string& line, bool& complete, std::string& error) override;
    uint64_t count() const { return count_; }

  private:
    std::unique_ptr<LineSource> lines_;
    uint64_t count_ = 0;
};

// The playback as it stood after a frame, to go on from there: a seek back
// starts from the last one before its frame instead of frame 0.
struct ViewerCheckpoint {
    uint64_t frame = 0;
    std::unique_ptr<Game> game;
    ReplayChecker checker; // its playback pointer is set again on resuming
    uint64_t lines = 0;    // read from the replay by then
    KeyDisplay keys;
};

// Checkpoints are kept every this many frames (more apart in a long replay,
// so that there are at most VIEWER_MAX_CHECKPOINTS).
inline constexpr uint64_t VIEWER_CHECKPOINT_FRAMES = 240;
inline constexpr uint64_t VIEWER_MAX_CHECKPOINTS = 32;

// Stays where it was opened: its driver reports to its key display.
struct Viewer {
    Viewer() = default;
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    ReplayLinesOpener open;
    ReplayHeader header;
    bool has_end = false;
    uint64_t last_frame = 0; // the last frame the replay covers
    DisplayFacts display;
    Driver own;                     // the driver, unless one was attached
    Driver* driver = &own;          // the playback on show
    KeyDisplay keys;                // follows the frames shown
    SoundCueSink* sounds = nullptr; // the host's, if any: follows the frames shown
    bool playing = true;
    int speed = VIEWER_NORMAL_SPEED;           // index into VIEWER_SPEED_QUARTERS
    int owed_quarters = 0;                     // of a frame, carried from tick to tick
    std::string problem;                       // the lines could not be opened again
    CountedLines* lines = nullptr;             // the playback's, once the viewer opened them
    std::vector<ViewerCheckpoint> checkpoints; // by frame
};

// Reads the whole replay once (refusing a bad one before anything starts),
// then starts watching it at frame 0. Returns false with the reason in
// `error`: a bad replay, lines that cannot be opened, or the graphics error
// line of a start-up that failed. `sounds`, if given, hears the frames shown.
bool viewer_open(Viewer& v, ReplayLinesOpener open, const DisplayFacts& display, std::string& error,
                 SoundCueSink* sounds = nullptr);

// Takes over `d`, a driver already playing a replay from frame 0 (a native
// run's, with its outputs attached). The outputs follow the playback as long
// as it runs straight on from frame 0: the first seek back tells them the run
// stopped (a trace ends there) and plays the replay again without them.
// `sounds` (one of d's sinks, or added to them) and the key display follow
// every playback the viewer runs.
void viewer_attach(Viewer& v, Driver& d, ReplayLinesOpener open, SoundCueSink* sounds = nullptr);

// The frame on show.
inline uint64_t viewer_frame(const Viewer& v) {
    return v.driver->game->frame;
}

// The pace a tick stands for: the replay's own frames a second (an unpaced
// recording is shown at the normal speed's).
int viewer_fps(const Viewer& v);

// The frames of `frame` frames at the replay's pace, as m:ss.
std::string viewer_clock_text(uint64_t frame, int fps);

// Whether the playback stopped short of the replay's last frame because it
// went out of sync (the driver's out_of_sync says how).
inline bool viewer_out_of_sync(const Viewer& v) {
    return v.driver->end == RunEnd::replay_out_of_sync;
}

// One tick of the replay's own pace: runs the frames it owes at the speed
// chosen (none while paused, a frame every fourth tick at 1/4x, sixteen at
// 16x). Returns how many ran; at the last frame the viewer pauses. Every
// frame a tick runs sounds, at any speed (at 16x sixteen frames' sounds come
// from one tick).
int viewer_tick(Viewer& v);

// Plays or pauses; play at the last frame starts again from frame 0.
void viewer_play_pause(Viewer& v);

// One speed faster (+1) or slower (-1), within 1/4x..16x.
void viewer_change_speed(Viewer& v, int steps);

// The speed as the host shows it: "1/4x", "1/2x", "1x", "2x" ... "16x".
std::string viewer_speed_text(const Viewer& v);

// Shows frame `frame` (clamped to 0..last frame), with every check up to it
// run, silently: the cues of the frames it runs through are dropped, and a
// seek that moves the frame shown cuts the sounds playing. Returns false
// when the playback went out of sync on the way (the viewer then shows that
// frame) or the lines could not be opened again (`problem`).
bool viewer_seek(Viewer& v, uint64_t frame);

// One frame back or forward (`frames` -1 or 1, or any count); pauses.
bool viewer_step(Viewer& v, int64_t frames);

// Five seconds of the replay's pace back (-1) or forward (1).
bool viewer_jump(Viewer& v, int direction);

// The viewer's controls, as every host offers them.
enum class ViewerAction : uint8_t {
    play_pause,
    frame_back,
    frame_forward,
    jump_back,    // 5 seconds
    jump_forward, // 5 seconds
    slower,
    faster,
    to_start,
    to_end,
};
inline constexpr int VIEWER_ACTION_COUNT = static_cast<int>(ViewerAction::to_end) + 1;

// Carries `a` out. Returns false when a seek it made went out of sync or the
// lines could not be opened again (see viewer_seek).
bool viewer_act(Viewer& v, ViewerAction a);

// The keys that drive the viewer while a replay is watched, the same in every
// host: Space play and pause; ',' and '.' a frame back and forward; Left and
// Right five seconds; '-' and '+' (or '[' and ']') slower and faster; Home and
// End the first and the last frame. The game's keys do nothing while
// watching, so none of these is taken from it.
std::optional<ViewerAction> viewer_action_for_key(Keystroke k);

} // namespace qv
