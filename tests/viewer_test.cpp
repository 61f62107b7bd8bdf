#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/key_display.h"
#include "driver/options.h"
#include "driver/output.h"
#include "driver/replay.h"
#include "driver/trace.h"
#include "driver/viewer.h"
#include "gfx/crc.h"
#include "platform/native/run.h"
#include "test_support.h"

namespace qv {
namespace {

using test::read_file;
using test::replays_dir;

std::vector<std::string> fixture_names() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(replays_dir()))
        if (e.path().extension() == ".qvr") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

ReplayLinesOpener opener_of(std::string text) {
    return [text = std::move(text)](std::string&) -> std::unique_ptr<LineSource> {
        return std::make_unique<StringLineSource>(text);
    };
}

// What a straight playback shows at every frame, and a frame well inside the
// first explosion.
struct Straight {
    std::vector<uint32_t> crc; // by frame
    uint64_t in_explosion = 0;
    std::string summary;
};

Straight play_straight(const std::string& text) {
    Straight s;
    Viewer v;
    std::string error;
    EXPECT_TRUE(viewer_open(v, opener_of(text), DisplayFacts{}, error)) << error;
    const Game& g = *v.driver->game;
    s.crc.push_back(framebuffer_crc(g.dev));
    while (!driver_done(*v.driver)) {
        driver_step(*v.driver);
        s.crc.push_back(framebuffer_crc(g.dev));
        if (s.in_explosion == 0 && g.w.FIRE_POINTS_NUMBER > 0 && g.w.EXPLOSION_COUNTER >= 3)
            s.in_explosion = g.frame;
    }
    s.summary = run_summary(*v.driver);
    return s;
}

// Seeks every fixture to a table of frames, in an order that takes every
// path (forward from the frame shown, back by playing again, the same frame),
// and compares the picture with the straight playback's there.
TEST(Viewer, ASeekLandsOnTheFrameAStraightPlaybackShows) {
    const std::vector<std::string> names = fixture_names();
    ASSERT_GE(names.size(), 8u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string text = read_file(replays_dir() + name);
        const Straight straight = play_straight(text);
        ASSERT_NE(straight.in_explosion, 0u) << "no explosion to seek into";
        const uint64_t last = straight.crc.size() - 1;
        struct Target {
            const char* what;
            uint64_t frame;
        };
        const Target table[] = {
            {"the last frame", last},
            {"one back from the last", last - 1},
            {"frame 0", 0},
            {"inside an explosion", straight.in_explosion},
            {"frame 1", 1},
            {"a check frame", REPLAY_CHECK_INTERVAL},
            {"the same again", REPLAY_CHECK_INTERVAL},
            {"the frame after a check", REPLAY_CHECK_INTERVAL + 1},
            {"one frame back", REPLAY_CHECK_INTERVAL},
            {"inside the explosion again", straight.in_explosion},
            {"the last frame again", last},
        };
        Viewer v;
        std::string error;
        ASSERT_TRUE(viewer_open(v, opener_of(text), DisplayFacts{}, error)) << error;
        EXPECT_EQ(v.last_frame, last);
        for (const Target& t : table) {
            ASSERT_TRUE(viewer_seek(v, t.frame)) << t.what << ": " << v.driver->out_of_sync;
            ASSERT_EQ(viewer_frame(v), t.frame) << t.what;
            EXPECT_EQ(framebuffer_crc(v.driver->game->dev), straight.crc[t.frame]) << t.what;
        }
        // At the last frame the end line was checked, as a straight playback does.
        EXPECT_EQ(run_summary(*v.driver), straight.summary);
    }
}

std::string fixture(const char* name) {
    return read_file(replays_dir() + name);
}

// Played through once, the viewer keeps the playback every 240 frames; a
// seek back goes on from the last one before its frame, reading the replay
// from the line it had reached, and lands on the straight playback's picture
// with the running checks intact to the end line.
TEST(Viewer, ASeekBackGoesOnFromTheLastCheckpointBeforeIt) {
    const std::string text = fixture("won_640x480.qvr"); // 3913 frames
    const Straight straight = play_straight(text);
    Viewer v;
    std::string error;
    ASSERT_TRUE(viewer_open(v, opener_of(text), DisplayFacts{}, error)) << error;
    ASSERT_TRUE(viewer_seek(v, v.last_frame));
    ASSERT_EQ(v.checkpoints.size(), 16u);
    EXPECT_EQ(v.checkpoints.front().frame, 240u);
    EXPECT_EQ(v.checkpoints.back().frame, 3840u);
    for (const uint64_t frame : {3912u, 3840u, 3839u, 1234u, 241u, 239u, 3913u}) {
        ASSERT_TRUE(viewer_seek(v, frame)) << frame << ": " << v.driver->out_of_sync;
        EXPECT_EQ(framebuffer_crc(v.driver->game->dev), straight.crc[frame]) << frame;
    }
    EXPECT_EQ(run_summary(*v.driver), straight.summary);
    EXPECT_EQ(v.checkpoints.size(), 16u); // none kept twice
}

// One frame's recorded key changed: a seek past it stops where the playback
// goes out of sync, and a seek back to before it plays again in sync.
TEST(Viewer, ASeekPastADriftStopsWhereItIsCaughtAndASeekBackRecovers) {
    std::string text = fixture("human_640x480.qvr");
    const size_t at = text.find("\nkey ");
    ASSERT_NE(at, std::string::npos);
    const size_t end = text.find('\n', at + 1);
    // The first key line becomes a Right at the same frame.
    const std::string line = text.substr(at + 1, end - at - 1);
    const std::string frame = line.substr(4, line.find(' ', 4) - 4);
    text.replace(at + 1, end - at - 1, "key " + frame + " 0 77");
    Viewer v;
    std::string error;
    ASSERT_TRUE(viewer_open(v, opener_of(text), DisplayFacts{}, error)) << error;
    EXPECT_FALSE(viewer_seek(v, v.last_frame));
    EXPECT_TRUE(viewer_out_of_sync(v));
    EXPECT_LT(viewer_frame(v), v.last_frame);
    EXPECT_NE(v.driver->out_of_sync.find("out of sync at frame"), std::string::npos);
    const uint64_t before = std::stoull(frame) - 1;
    EXPECT_TRUE(viewer_seek(v, before));
    EXPECT_FALSE(viewer_out_of_sync(v));
    EXPECT_EQ(viewer_frame(v), before);
}

TEST(Viewer, LinesThatCannotBeOpenedAgainStopTheSeekWithTheReason) {
    const std::string text = fixture("human_640x480.qvr");
    int opened = 0;
    Viewer v;
    std::string error;
    ASSERT_TRUE(viewer_open(
        v,
        [&](std::string& why) -> std::unique_ptr<LineSource> {
            if (++opened > 2) {
                why = "gone";
                return nullptr;
            }
            return std::make_unique<StringLineSource>(text);
        },
        DisplayFacts{}, error))
        << error;
    ASSERT_TRUE(viewer_seek(v, 100));
    EXPECT_TRUE(viewer_seek(v, 150)); // forward: nothing opened
    EXPECT_FALSE(viewer_seek(v, 10));
    EXPECT_EQ(v.problem, "gone");
    EXPECT_FALSE(v.playing);
}

TEST(Viewer, ABadReplayIsRefusedBeforeAnythingStarts) {
    Viewer v;
    std::string error;
    EXPECT_FALSE(viewer_open(v, opener_of("quilvarendos-replay 2\ngame 1.0.0\nmode 1x1\n"),
                             DisplayFacts{}, error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

// Ticks at each speed: the frames run per tick of the replay's own pace.
TEST(Viewer, SpeedsRunAQuarterToSixteenFramesATick) {
    struct Case {
        int speed_steps; // from 1x
        const char* text;
        int ticks;
        uint64_t frames;
    };
    const Case cases[] = {
        {-2, "1/4x", 8, 2}, {-1, "1/2x", 8, 4}, {0, "1x", 8, 8},    {1, "2x", 8, 16},
        {4, "16x", 8, 128}, {9, "16x", 1, 16},  {-9, "1/4x", 3, 0},
    };
    const std::string text = fixture("won_640x480.qvr");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Viewer v;
        std::string error;
        ASSERT_TRUE(viewer_open(v, opener_of(text), DisplayFacts{}, error)) << error;
        viewer_change_speed(v, c.speed_steps);
        EXPECT_EQ(viewer_speed_text(v), c.text);
        for (int i = 0; i < c.ticks; ++i)
            viewer_tick(v);
        EXPECT_EQ(viewer_frame(v), c.frames);
    }
}

TEST(Viewer, PauseStepsAndJumps) {
    const std::string text = fixture("won_640x480.qvr");
    Viewer v;
    std::string error;
    ASSERT_TRUE(viewer_open(v, opener_of(text), DisplayFacts{}, error)) << error;
    ASSERT_EQ(viewer_fps(v), 60);
    viewer_play_pause(v);
    EXPECT_EQ(viewer_tick(v), 0);
    EXPECT_EQ(viewer_frame(v), 0u);
    EXPECT_TRUE(viewer_step(v, 1));
    EXPECT_EQ(viewer_frame(v), 1u);
    EXPECT_TRUE(viewer_step(v, -1));
    EXPECT_EQ(viewer_frame(v), 0u);
    EXPECT_TRUE(viewer_step(v, -1)); // no frame before start-up
    EXPECT_EQ(viewer_frame(v), 0u);
    EXPECT_TRUE(viewer_jump(v, 1));
    EXPECT_EQ(viewer_frame(v), 300u);
    EXPECT_FALSE(v.playing); // a jump keeps the pause
    viewer_play_pause(v);
    EXPECT_TRUE(viewer_jump(v, -1));
    EXPECT_EQ(viewer_frame(v), 0u);
    EXPECT_TRUE(v.playing);
    EXPECT_TRUE(viewer_step(v, 5));
    EXPECT_FALSE(v.playing); // a frame step pauses
    EXPECT_EQ(viewer_frame(v), 5u);
    // Past the end lands on the last frame and pauses; play starts again.
    viewer_play_pause(v);
    EXPECT_TRUE(viewer_seek(v, v.last_frame + 1000));
    EXPECT_EQ(viewer_frame(v), v.last_frame);
    EXPECT_FALSE(v.playing);
    EXPECT_TRUE(viewer_step(v, 1));
    EXPECT_EQ(viewer_frame(v), v.last_frame);
    viewer_play_pause(v);
    EXPECT_TRUE(v.playing);
    EXPECT_EQ(viewer_frame(v), 0u);
    EXPECT_EQ(viewer_clock_text(v.last_frame, viewer_fps(v)), "1:05"); // 3913 frames at 60
    EXPECT_EQ(viewer_clock_text(3600, 12), "5:00");
}

// Every control key from the same place (frame 600 of 3913, playing at 1x).
TEST(Viewer, ControlKeysAndWhatTheyDo) {
    const struct {
        Keystroke key;
        uint64_t frame;
        bool playing;
        const char* speed;
    } cases[] = {
        {plain_key(pc::SPACE), 600, false, "1x"},
        {plain_key(','), 599, false, "1x"},
        {plain_key('.'), 601, false, "1x"},
        {extended_key(pc::SCAN_LEFT), 300, true, "1x"},
        {extended_key(pc::SCAN_RIGHT), 900, true, "1x"},
        {plain_key('-'), 600, true, "1/2x"},
        {plain_key('['), 600, true, "1/2x"},
        {plain_key('+'), 600, true, "2x"},
        {plain_key('='), 600, true, "2x"},
        {plain_key(']'), 600, true, "2x"},
        {extended_key(pc::SCAN_HOME), 0, true, "1x"},
        {extended_key(pc::SCAN_END), 3913, false, "1x"},
    };
    const std::string text = fixture("won_640x480.qvr");
    for (const auto& c : cases) {
        const std::string name = key_display_name(c.key);
        Viewer v;
        std::string error;
        ASSERT_TRUE(viewer_open(v, opener_of(text), DisplayFacts{}, error)) << error;
        ASSERT_TRUE(viewer_seek(v, 600));
        const std::optional<ViewerAction> a = viewer_action_for_key(c.key);
        ASSERT_TRUE(a) << name;
        EXPECT_TRUE(viewer_act(v, *a)) << name;
        EXPECT_EQ(viewer_frame(v), c.frame) << name;
        EXPECT_EQ(v.playing, c.playing) << name;
        EXPECT_EQ(viewer_speed_text(v), c.speed) << name;
    }
    // The game's own keys are not the viewer's.
    for (const Keystroke k :
         {extended_key(pc::SCAN_UP), plain_key(pc::ESCAPE), plain_key(pc::ENTER), plain_key('p')})
        EXPECT_FALSE(viewer_action_for_key(k)) << key_display_name(k);
}

// A native run's driver, outputs attached: they follow the playback while it
// runs straight on, and the first seek back ends them where it stood.
TEST(Viewer, AnAttachedRunsOutputsFollowUntilTheFirstSeekBack) {
    const std::string text = fixture("human_720x348.qvr");
    const std::vector<uint32_t> straight_crc = play_straight(text).crc;
    const auto trace_of = [&](uint64_t seek_to, uint64_t back_to) {
        auto playback = std::make_shared<ReplayPlayback>();
        StringLineSource first(text);
        std::string error;
        EXPECT_TRUE(
            prepare_replay(first, std::make_unique<StringLineSource>(text), *playback, error))
            << error;
        RunSetup s;
        s.mode = playback->header.mode;
        s.seed = playback->header.seed;
        s.replay = std::move(playback);
        StringOutput out;
        TraceWriter trace(out);
        Driver d;
        EXPECT_EQ(driver_start(d, s, DisplayFacts{}, {&trace}), "");
        Viewer v;
        viewer_attach(v, d, opener_of(text));
        EXPECT_TRUE(viewer_seek(v, seek_to));
        EXPECT_TRUE(viewer_seek(v, back_to));
        EXPECT_EQ(v.driver, &d);
        // The run's own lines were counted: a checkpoint kept on the way
        // goes on from the right line.
        EXPECT_EQ(framebuffer_crc(d.game->dev), straight_crc[back_to]);
        EXPECT_TRUE(viewer_seek(v, seek_to + 10));
        EXPECT_EQ(viewer_frame(v), seek_to + 10);
        return test::lines_of(out.text());
    };
    const std::vector<std::string> straight = trace_of(300, 300); // never back
    trace_of(500, 250);                                           // from the checkpoint at 240
    const std::vector<std::string> cut = trace_of(100, 50);
    ASSERT_GE(straight.size(), 312u); // the header, frames 0..310
    ASSERT_EQ(cut.size(), 103u);      // the header, frames 0..100, the stop
    for (size_t i = 0; i + 1 < cut.size(); ++i)
        EXPECT_EQ(cut[i], straight[i]) << i;
    EXPECT_EQ(cut.back(), R"({"frame": 100, "end": "stopped"})");
}

// --from N: where watching starts, checked before anything opens.
TEST(Viewer, FromIsCheckedAgainstTheReplayAndTheFrontEnd) {
    const std::string file = replays_dir() + "human_640x480.qvr"; // 400 frames
    const struct {
        std::vector<std::string> args;
        const char* error; // "" when it is taken
    } cases[] = {
        {{"--replay", file, "--from", "400"}, ""},
        {{"--replay", file, "--from=0"}, ""},
        {{"--replay", file, "--from", "401"}, "--from 401 is past the replay's last frame, 400"},
        {{"--from", "10"}, "--from needs --replay"},
        {{"--headless", "--replay", file, "--from", "10"}, "--from is for watching in the window"},
        {{"--replay", file, "--from", "-1"}, "bad frame '-1'"},
        {{"--replay", file, "--from", "ten"}, "bad frame 'ten'"},
    };
    for (const auto& c : cases) {
        const std::string line = c.args.back();
        const ParseResult parsed = parse_command_line(c.args);
        std::string error = parsed.error;
        if (parsed.ok) {
            NativeRun r;
            Outcome out;
            if (!prepare_run(r, parsed.options, out)) error = out.errors.at(0);
            EXPECT_EQ(out.exit_code, error.empty() ? EXIT_OK : EXIT_USAGE) << line;
        }
        if (*c.error == 0)
            EXPECT_EQ(error, "") << line;
        else
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << line << ": " << error;
    }
}

// The key display sees what the keyboard queue took, frame by frame, and it
// follows seeks; the picture does not change for it.
TEST(KeyDisplay, ShowsTheKeysTheGameTookAndWhoPlays) {
    const std::string text = fixture("human_640x480.qvr");
    Replay r;
    std::string error;
    ASSERT_TRUE(parse_replay(text, r, error)) << error;
    ASSERT_GE(r.keys.size(), 2u);
    const TimedKey first = r.keys[0];
    Viewer v;
    ASSERT_TRUE(viewer_open(v, opener_of(text), DisplayFacts{}, error)) << error;
    ASSERT_TRUE(viewer_seek(v, first.frame - 1));
    EXPECT_TRUE(v.keys.this_frame().empty());
    ASSERT_TRUE(viewer_seek(v, first.frame));
    std::vector<TimedKey> shown = v.keys.this_frame();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().frame, first.frame);
    EXPECT_TRUE(shown.back().key == first.key);
    EXPECT_EQ(key_display_text(v.keys, 1).rfind(key_display_name(first.key)),
              key_display_text(v.keys, 1).size() - key_display_name(first.key).size());
    EXPECT_FALSE(v.keys.autopilot());
    // Back to before it: the display follows the seek.
    ASSERT_TRUE(viewer_seek(v, 0));
    EXPECT_EQ(key_display_text(v.keys, 1000), "");

    Viewer a;
    ASSERT_TRUE(viewer_open(a, opener_of(fixture("won_640x480.qvr")), DisplayFacts{}, error));
    ASSERT_TRUE(viewer_seek(a, 100));
    EXPECT_TRUE(a.keys.autopilot());
}

TEST(KeyDisplay, KeyNames) {
    const std::pair<Keystroke, const char*> cases[] = {
        {extended_key(pc::SCAN_LEFT), "Left"},
        {extended_key(pc::SCAN_RIGHT), "Right"},
        {plain_key(pc::SPACE), "Space"},
        {plain_key(pc::ESCAPE), "Esc"},
        {extended_key(pc::SCAN_F1), "F1"},
        {extended_key(pc::SCAN_F10), "F10"},
        {plain_key('a'), "a"},
        {plain_key(200), "#200"},
        {extended_key(30), "#0 #30"},
    };
    for (const auto& [key, name] : cases)
        EXPECT_EQ(key_display_name(key), name);
}

// More keys than it keeps: the newest are shown, newest first, and only
// those within the span.
TEST(KeyDisplay, KeepsTheNewestKeysWithinTheSpan) {
    Game g;
    KeyDisplay kd;
    const Keystroke keys[] = {plain_key('a'), plain_key('b'), plain_key('c')};
    kd.started(RunSetup{}, {g, nullptr, 0, RunEnd::none});
    for (uint64_t f = 1; f <= 20; ++f) {
        g.frame = f;
        kd.frame({g, keys, f % 2 == 0 ? 3 : 0, RunEnd::none});
    }
    EXPECT_EQ(key_display_text(kd, 1), "c b a");
    EXPECT_EQ(key_display_text(kd, 2), "c b a");
    EXPECT_EQ(key_display_text(kd, 3), "c b a c b a");
    EXPECT_EQ(kd.recent(1000).size(), KeyDisplay::KEPT);
    g.frame = 21;
    kd.frame({g, nullptr, 0, RunEnd::none});
    EXPECT_EQ(key_display_text(kd, 1), "");
}

} // namespace
} // namespace qv
