// The play (driver/play.h): what comes of a player's actions and keys in a
// window and on a page, as a table of sequences and what the play then says;
// and a restarted game is the same game as a fresh run with its seed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/output.h"
#include "driver/play.h"
#include "driver/recorder.h"
#include "driver/trace.h"
#include "test_support.h"

namespace qv {
namespace {

// One thing a host hands the play, or frames it runs (only while the play
// lets frames run, as the hosts do).
struct Event {
    // Says which of the fields below count: action for act, k for key, n for frames. away and back
    // use none of them.
    enum Kind : uint8_t { act, key, frames, away, back } kind;
    HostAction action = HostAction::toggle_pause;
    Keystroke k{};
    int n = 0;
    // Checked for act and key alone. False means the call reported the input as not taken, which
    // does not rule out an effect: Escape while watching returns false and still ends the run.
    bool taken = true; // what play_act or play_key returns
};

Event act(HostAction a, bool taken = true) {
    return {Event::act, a, {}, 0, taken};
}
Event key(Keystroke k, bool taken = true) {
    return {Event::key, HostAction::toggle_pause, k, 0, taken};
}
// A ceiling and not a promise: the loop that plays it stops as soon as the play is no longer live.
Event frames(int n) {
    return {Event::frames, HostAction::toggle_pause, {}, n, true};
}
Event away() {
    return {Event::away};
}
Event back() {
    return {Event::back};
}

const Keystroke ESC = plain_key(pc::ESCAPE);
const Keystroke ENTER = plain_key(pc::ENTER);
const Keystroke SPACE = plain_key(pc::SPACE);

// A replay of seed 5's autopilot for `frames` frames, to watch.
std::shared_ptr<ReplayPlayback> recorded(uint64_t frames) {
    // The recorder writes the replay into this string while the driver runs, so the playback is
    // made without touching a file.
    StringOutput text;
    ReplayRecorder rec(text);
    Driver d;
    RunSetup s;
    s.seed = 5;
    s.autopilot = true;
    s.frame_limit = frames;
    EXPECT_EQ(driver_start(d, s, DisplayFacts{}, {&rec}), "");
    // Ends because of the frame limit, so frames must be above 0 and finite; the finished text is
    // then read back below.
    while (!driver_done(d))
        driver_step(d);
    auto playback = std::make_shared<ReplayPlayback>();
    StringLineSource first(text.text());
    std::string error;
    EXPECT_TRUE(
        prepare_replay(first, std::make_unique<StringLineSource>(text.text()), *playback, error))
        << error;
    return playback;
}

// One row: how the run is set up, what happens in order, and what must hold after the last event.
// Nothing is checked in between except whether each action or key was taken.
struct Case {
    const char* name;
    HostKind host;
    bool watch;           // a replay plays
    uint64_t frame_limit; // 0: none
    std::vector<Event> events;
    PlayStage stage;
    // What the host should start next. It is separate from stage and end: R after a frame limit
    // leaves the run stopped with end frame_limit, yet asks for the same seed again.
    NextGame next;
    bool leave;
    // Why the run ended, none while it still goes on. Once a run is over its reason stays: a later
    // restart or Escape does not replace frame_limit.
    RunEnd end;
    int fps; // the pace after (the run starts at 12)
};

TEST(Play, ActionsAndKeysComeToWhatThePlaySays) {
    using A = HostAction;
    using S = PlayStage;
    using W = HostKind;
    // Rows come in near pairs that differ in one thing, such as window against page or playing
    // against watching, so a failing row points to the rule that moved. Replay rows with
    // frames(40) run past the 30 recorded frames to reach replay_finished; the one with a limit of
    // 4 ends as stopped, short of the recording's end.
    const Case cases[] = {
        {"P pauses; the game sees no key; P goes on",
         W::window,
         false,
         0,
         {frames(3), act(A::toggle_pause), key(SPACE, false), frames(5), act(A::toggle_pause)},
         S::playing,
         NextGame::none,
         false,
         RunEnd::none,
         12},
        {"paused",
         W::page,
         false,
         0,
         {act(A::toggle_pause)},
         S::paused,
         NextGame::none,
         false,
         RunEnd::none,
         12},
        {"the focus elsewhere pauses until it is back",
         W::window,
         false,
         0,
         {away(), key(SPACE, false)},
         S::paused,
         NextGame::none,
         false,
         RunEnd::none,
         12},
        {"back",
         W::window,
         false,
         0,
         {away(), back()},
         S::playing,
         NextGame::none,
         false,
         RunEnd::none,
         12},
        {"Escape while paused ends the game at once",
         W::window,
         false,
         0,
         {act(A::toggle_pause), key(ESC), frames(1)},
         S::left,
         NextGame::none,
         false,
         RunEnd::escape,
         12},
        {"R restarts with the same seed",
         W::window,
         false,
         0,
         {frames(10), act(A::restart)},
         S::left,
         NextGame::same_seed,
         false,
         RunEnd::restarted,
         12},
        {"R while paused restarts too",
         W::page,
         false,
         0,
         {act(A::toggle_pause), act(A::restart)},
         S::left,
         NextGame::same_seed,
         false,
         RunEnd::restarted,
         12},
        {"R after --frames plays the game again",
         W::window,
         false,
         4,
         {frames(4), act(A::restart)},
         S::stopped,
         NextGame::same_seed,
         false,
         RunEnd::frame_limit,
         12},
        {"R is refused while watching a replay",
         W::window,
         true,
         0,
         {frames(10), act(A::restart, false)},
         S::watching,
         NextGame::none,
         false,
         RunEnd::none,
         60},
        {"R is refused at the end of a replay",
         W::page,
         true,
         0,
         {frames(40), act(A::restart, false)},
         S::replay_finished,
         NextGame::none,
         false,
         RunEnd::frame_limit,
         60},
        {"Enter at the end of a replay watches it again",
         W::window,
         true,
         0,
         {frames(40), key(ENTER)},
         S::replay_finished,
         NextGame::again,
         false,
         RunEnd::frame_limit,
         60},
        {"Escape while watching stops the replay",
         W::window,
         true,
         0,
         {frames(3), key(ESC, false)},
         S::left,
         NextGame::none,
         false,
         RunEnd::escape,
         60},
        {"the window offers no other game at --frames",
         W::window,
         false,
         4,
         {frames(4), key(ENTER, false), act(A::play_again, false)},
         S::stopped,
         NextGame::none,
         false,
         RunEnd::frame_limit,
         12},
        {"the page offers another game after every end",
         W::page,
         false,
         4,
         {frames(4), key(ENTER)},
         S::stopped,
         NextGame::again,
         false,
         RunEnd::frame_limit,
         12},
        {"Escape at the end leaves",
         W::window,
         false,
         4,
         {frames(4), key(ESC)},
         S::stopped,
         NextGame::none,
         true,
         RunEnd::frame_limit,
         12},
        {"no other game while one runs",
         W::page,
         false,
         0,
         {act(A::play_again, false)},
         S::playing,
         NextGame::none,
         false,
         RunEnd::none,
         12},
        {"the close button stops the run",
         W::window,
         false,
         0,
         {frames(2), act(A::stop)},
         S::left,
         NextGame::none,
         true,
         RunEnd::stopped,
         12},
        {"the speed key goes round the named speeds",
         W::window,
         false,
         0,
         {act(A::next_speed), act(A::next_speed)},
         S::playing,
         NextGame::none,
         false,
         RunEnd::none,
         8},
        {"a replay keeps its pace",
         W::window,
         true,
         0,
         {act(A::next_speed)},
         S::watching,
         NextGame::none,
         false,
         RunEnd::none,
         60},
        {"a game is sent to the board once it is over",
         W::page,
         false,
         4,
         {act(A::submit, false), frames(4), act(A::submit)},
         S::stopped,
         NextGame::none,
         false,
         RunEnd::frame_limit,
         12},
        {"a replay watched is not sent",
         W::page,
         true,
         4,
         {frames(4), act(A::submit, false)},
         S::stopped,
         NextGame::none,
         false,
         RunEnd::frame_limit,
         60},
        {"the host's own actions are the host's to carry out",
         W::window,
         false,
         0,
         {act(A::fullscreen), act(A::screenshot), act(A::save_clip)},
         S::playing,
         NextGame::none,
         false,
         RunEnd::none,
         12},
    };
    for (const Case& c : cases) {
        // Puts the row's name in each failure message, since the checks below are shared by all
        // rows.
        SCOPED_TRACE(c.name);
        // A new driver and a new play for each row, so no pause, pending choice or pace carries
        // over from the row before.
        Driver d;
        RunSetup s;
        s.seed = 9;
        s.fps = 12;
        // Zero leaves the limit unset, which differs from a limit of zero frames.
        if (c.frame_limit) s.frame_limit = c.frame_limit;
        if (c.watch) { // a replay's header says what its game is
            // Thirty frames leave room for the rows that act in the middle of a replay, at 3 or 10
            // frames, and are few enough for frames(40) to reach the end.
            s.replay = recorded(30);
            // The seed and autopilot are copied from the header so that the game run is the one
            // recorded; the 9 set above would start a different one.
            s.seed = s.replay->header.seed;
            s.autopilot = s.replay->header.autopilot;
            s.fps = 60;
        }
        ASSERT_EQ(driver_start(d, s, DisplayFacts{}), "");
        Play p;
        p.host = c.host;
        // Set to 12 even for the replay rows, whose run has 60. Their expected pace of 60
        // therefore shows that the play takes it from the run and does not keep this value.
        p.fps = 12;
        // Has to follow driver_start, as the play takes its starting state from a run that has
        // already begun.
        play_started(p, d);
        for (const Event& e : c.events) {
            switch (e.kind) {
            case Event::act:
                EXPECT_EQ(play_act(p, d, e.action), e.taken) << static_cast<int>(e.action);
                break;
            case Event::key:
                EXPECT_EQ(play_key(p, d, e.k), e.taken) << static_cast<int>(e.k.code);
                break;
            case Event::frames:
                // Asks before each step, as a host would. While paused, frames(5) runs none at
                // all, and a run that ends partway is not stepped again.
                for (int i = 0; i < e.n && play_live(p, d); ++i)
                    driver_step(d);
                break;
            case Event::away:
            case Event::back:
                play_set_away(p, e.kind == Event::away);
                break;
            }
        }
        // Cast to int so that a failure prints the two values as plain numbers.
        EXPECT_EQ(static_cast<int>(play_stage(p, d)), static_cast<int>(c.stage));
        // Takes the pending choice from the play and so comes once per row. The stage is read
        // before it, while the choice is still there.
        EXPECT_EQ(static_cast<int>(play_take_next(p)), static_cast<int>(c.next));
        EXPECT_EQ(p.leave, c.leave);
        // The std::string on one side makes this a comparison of the text, and a failure shows the
        // two words.
        EXPECT_EQ(run_end_word(d.end), std::string(run_end_word(c.end)));
        EXPECT_EQ(p.fps, c.fps);
    }
}

TEST(Play, APauseHoldsTheKeysBackAndStartsTheScheduleAfresh) {
    Driver d;
    RunSetup s;
    ASSERT_EQ(driver_start(d, s, DisplayFacts{}), "");
    Play p;
    play_started(p, d);
    // Cleared by hand, as a host does once it has restarted its clock; the true seen after the
    // pause must then come from the pause itself.
    p.fresh_clock = false;
    EXPECT_TRUE(play_key(p, d, SPACE));
    EXPECT_TRUE(play_act(p, d, HostAction::toggle_pause));
    EXPECT_TRUE(p.fresh_clock);
    EXPECT_FALSE(play_live(p, d));
    EXPECT_FALSE(play_key(p, d, plain_key(pc::SPACE)));
    // The space pressed before the pause stays queued for the next frame, and the one refused
    // during it adds nothing.
    EXPECT_EQ(d.frame_keys.size(), 1u) << "the key before the pause waits; none after";
    p.fresh_clock = false;
    // Going away while already paused is a second, separate reason to hold. It asks for a fresh
    // clock again although the play was not live before.
    play_set_away(p, true);
    EXPECT_TRUE(p.fresh_clock);
    // This lifts the player's own pause but not the absence, so frames stay held until the focus
    // is back. One shared flag for both would let the game run on unseen here.
    EXPECT_TRUE(play_act(p, d, HostAction::toggle_pause));
    EXPECT_FALSE(play_live(p, d)) << "still away";
    play_set_away(p, false);
    EXPECT_TRUE(play_live(p, d));
}

// M mutes and unmutes whenever it comes, and the game never sees it: the
// frames and the keys are those of a run without it.
TEST(Play, MuteIsThePlaysAloneAndNeverReachesTheGame) {
    Driver d;
    RunSetup s;
    ASSERT_EQ(driver_start(d, s, DisplayFacts{}), "");
    Play p;
    play_started(p, d);
    EXPECT_FALSE(p.muted);
    EXPECT_TRUE(play_act(p, d, HostAction::mute));
    EXPECT_TRUE(p.muted);
    // No key was queued for the next frame, so the game and a recording of its keys cannot tell
    // that the sound was switched.
    EXPECT_TRUE(d.frame_keys.empty());
    EXPECT_TRUE(play_live(p, d));
    EXPECT_TRUE(play_act(p, d, HostAction::toggle_pause));
    EXPECT_TRUE(play_act(p, d, HostAction::mute)); // while paused too
    EXPECT_FALSE(p.muted);
    // Ends the run to reach the last state, in which most actions on a game no longer make sense
    // but mute still has to work.
    driver_stop(d, RunEnd::escape);
    EXPECT_TRUE(play_act(p, d, HostAction::mute)); // and at the end
    EXPECT_TRUE(p.muted);
    // Called again on the same play, as for a next game. Whatever play_started resets, muted must
    // not be among it.
    play_started(p, d);
    EXPECT_TRUE(p.muted) << "a new game keeps the sound as it was";
}

// The game R starts again, run as its host does (the same setup, its seed),
// writes the same trace as a fresh run with that seed, whatever was played
// before the restart; the recording of the game restarted is a whole replay
// that plays back in sync.
TEST(Play, ARestartedGameIsAFreshRunWithItsSeed) {
    constexpr int FRAMES = 400;
    // Runs a setup with a trace attached, for at most the given frames. The writer lives for this
    // call alone, so a driver passed in may be looked at afterwards but not stepped.
    const auto run = [](Driver& d, const RunSetup& s, StringOutput& out, int frames) {
        TraceWriter trace(out);
        EXPECT_EQ(driver_start(d, s, DisplayFacts{}, {&trace}), "");
        for (int i = 0; i < frames && !driver_done(d); ++i)
            driver_step(d);
    };
    RunSetup s;
    s.seed = 424242;
    s.autopilot = true;
    // Above the 180 frames played before the restart, so the first run ends by the restart and not
    // by its limit.
    s.frame_limit = FRAMES;

    Driver first;
    StringOutput before;
    StringOutput recording;
    {
        TraceWriter trace(before);
        ReplayRecorder recorder(recording);
        ASSERT_EQ(driver_start(first, s, DisplayFacts{}, {&trace, &recorder}), "");
        Play p;
        play_started(p, first);
        for (int i = 0; i < 150; ++i)
            driver_step(first);
        // Steers the game away from what the seed and autopilot alone would give. Without such
        // input, leftovers of the old game could go unnoticed in the comparison.
        play_key(p, first, extended_key(pc::SCAN_LEFT)); // the autopilot ends
        play_key(p, first, SPACE);
        for (int i = 0; i < 30; ++i)
            driver_step(first);
        ASSERT_TRUE(play_act(p, first, HostAction::restart));
        EXPECT_EQ(play_take_next(p), NextGame::same_seed);
        // The driver outlives this block while the trace writer and recorder do not, so it must
        // let go of them before they are destroyed.
        first.sinks.clear();
    }
    // Read once the writer is gone, so the trace is complete.
    EXPECT_NE(before.text().find("\"end\": \"restarted\""), std::string::npos);
    {
        RunSetup watch = s;
        // The copied limit of 400 is dropped so that the recording alone decides where the
        // playback ends.
        watch.frame_limit.reset();
        watch.replay = std::make_shared<ReplayPlayback>();
        StringLineSource lines(recording.text());
        std::string error;
        ASSERT_TRUE(prepare_replay(lines, std::make_unique<StringLineSource>(recording.text()),
                                   *watch.replay, error))
            << error;
        Driver replayed;
        ASSERT_EQ(driver_start(replayed, watch, DisplayFacts{}), "");
        while (!driver_done(replayed))
            driver_step(replayed);
        // Two views of one result: the exit code a script would see, and the summary's own word
        // that the replay stayed in sync. The recording must thus be whole although its game was
        // cut short.
        EXPECT_EQ(run_exit_code(replayed), EXIT_OK) << run_summary(replayed);
        EXPECT_NE(run_summary(replayed).find(" replay=ok"), std::string::npos)
            << run_summary(replayed);
    }

    // Taken from the played driver and not from s, so a setup altered by the keys, the ended
    // autopilot or the restart would show up as a difference.
    RunSetup again = first.setup; // what the host starts for NextGame::same_seed
    Driver restarted;
    StringOutput after;
    run(restarted, again, after, FRAMES);
    Driver fresh;
    StringOutput want;
    run(fresh, s, want, FRAMES);
    // Makes sure the reference run reached its end, so the traces compared cover whole runs
    // including how they finish.
    ASSERT_TRUE(driver_done(fresh));
    EXPECT_EQ(restarted.game->dev.pixels, fresh.game->dev.pixels);
    // Compared inside EXPECT_TRUE so that a failure prints one short line and not two traces of
    // 400 frames.
    EXPECT_TRUE(after.text() == want.text()) << "the traces differ";
}

} // namespace
} // namespace qv
