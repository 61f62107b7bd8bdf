// What a watched replay presents after a seek: its sounds and the keys shown
// follow the frame shown, exactly as a straight playback's do there, and the
// frames a seek runs through make no sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/key_display.h"
#include "driver/output.h"
#include "driver/replay.h"
#include "driver/sound_cues.h"
#include "driver/trace.h"
#include "driver/viewer.h"
#include "test_support.h"

namespace qv {
namespace {

ReplayLinesOpener opener_of(std::string text) {
    return [text = std::move(text)](std::string&) -> std::unique_ptr<LineSource> {
        return std::make_unique<StringLineSource>(text);
    };
}

// The keys shown, all the display keeps, with their frames, and who plays.
std::string keys_shown(const KeyDisplay& kd) {
    std::string out = kd.autopilot() ? "autopilot:" : "player:";
    for (const TimedKey& k : kd.recent(UINT64_MAX))
        out += " " + std::to_string(k.frame) + "=" + key_display_name(k.key);
    return out;
}

std::string cues_text(const std::vector<SoundCue>& cues) {
    std::string out;
    for (const SoundCue& c : cues)
        out += std::to_string(c.frame) + ":" + std::string(sound_event_word(c.event)) + ":" +
               std::to_string(c.award) + " ";
    return out;
}

// A straight playback at 1x: every cue, and the keys shown at every frame.
struct Straight {
    std::vector<SoundCue> cues;
    std::vector<std::string> keys; // by frame
};

Straight play_straight(const std::string& text) {
    Straight s;
    SoundCueSink sounds;
    Viewer v;
    std::string error;
    EXPECT_TRUE(viewer_open(v, opener_of(text), DisplayFacts{}, error, &sounds)) << error;
    s.keys.push_back(keys_shown(v.keys));
    while (viewer_tick(v) == 1) {
        for (const SoundCue& c : sounds.take())
            s.cues.push_back(c);
        s.keys.push_back(keys_shown(v.keys));
    }
    EXPECT_EQ(s.keys.size(), v.last_frame + 1);
    return s;
}

std::vector<SoundCue> cues_in(const Straight& s, uint64_t after, uint64_t up_to) {
    std::vector<SoundCue> out;
    for (const SoundCue& c : s.cues)
        if (c.frame > after && c.frame <= up_to) out.push_back(c);
    return out;
}

// Played at 1x to `a`, sought to `b`, played on to `c` (or the end): the
// seek is silent, cuts what sounded when it moved the frame shown, and
// from there the cues and the keys shown are the straight playback's. Both
// ways a viewer starts: opened, and attached to a run with a trace.
TEST(ViewerShown, SoundsAndKeysFollowTheFrameShownAfterASeek) {
    struct Case {
        const char* what;
        uint64_t a, b, c;
    };
    const Case cases[] = {
        {"back before the first checkpoint", 500, 100, 700},
        {"back to a checkpoint's playback", 1100, 600, 1300},
        {"back to a checkpoint's frame", 1100, 480, 700},
        {"back to another checkpoint's frame", 1101, 720, 900},
        {"forward past frames never shown", 100, 700, 900},
        {"the frame shown", 300, 300, 400},
        {"one frame back", 300, 299, 400},
        {"from the end to the start", UINT64_MAX, 0, 300},
    };
    for (const char* name : {"human_720x348.qvr", "lost_1024x768.qvr", "won_640x480.qvr"}) {
        SCOPED_TRACE(name);
        const std::string text = test::read_file(test::replays_dir() + name);
        const Straight straight = play_straight(text);
        ASSERT_GE(straight.cues.size(), 10u);
        for (const bool attached : {false, true}) {
            for (const Case& k : cases) {
                SCOPED_TRACE(std::string(k.what) + (attached ? ", attached" : ", opened"));
                SoundCueSink sounds;
                StringOutput out;
                TraceWriter trace(out);
                Driver run;
                Viewer v;
                std::string error;
                if (attached) {
                    auto playback = std::make_shared<ReplayPlayback>();
                    StringLineSource first(text);
                    ASSERT_TRUE(prepare_replay(first, std::make_unique<StringLineSource>(text),
                                               *playback, error))
                        << error;
                    ASSERT_EQ(driver_start(run, replay_setup(std::move(playback)), DisplayFacts{},
                                           {&trace, &sounds}),
                              "");
                    viewer_attach(v, run, opener_of(text), &sounds);
                } else {
                    ASSERT_TRUE(viewer_open(v, opener_of(text), DisplayFacts{}, error, &sounds));
                }
                const uint64_t a = std::min(k.a, v.last_frame);
                while (viewer_frame(v) < a && viewer_tick(v) == 1) {
                }
                ASSERT_EQ(viewer_frame(v), a);
                EXPECT_EQ(cues_text(sounds.take()), cues_text(cues_in(straight, 0, a)));
                EXPECT_FALSE(sounds.take_cut());
                ASSERT_TRUE(viewer_seek(v, k.b));
                EXPECT_TRUE(sounds.take().empty()) << "the frames sought through sound";
                EXPECT_EQ(sounds.take_cut(), k.b != a);
                EXPECT_EQ(keys_shown(v.keys), straight.keys[k.b]);
                if (!v.playing) viewer_play_pause(v);
                const uint64_t c = std::min(k.c, v.last_frame);
                while (viewer_frame(v) < c && viewer_tick(v) == 1)
                    ASSERT_EQ(keys_shown(v.keys), straight.keys[viewer_frame(v)])
                        << "frame " << viewer_frame(v);
                ASSERT_EQ(viewer_frame(v), c);
                EXPECT_EQ(cues_text(sounds.take()), cues_text(cues_in(straight, k.b, c)));
                // The trace is a record of one straight pass: it ends at the
                // first seek back (a run at its end has ended it already).
                if (attached && k.b < a && a < v.last_frame) {
                    ASSERT_FALSE(out.text().empty());
                    EXPECT_EQ(test::lines_of(out.text()).back(),
                              "{\"frame\": " + std::to_string(a) + ", \"end\": \"stopped\"}");
                }
            }
        }
    }
}

// At any speed the frames a tick runs sound, as at 1x; a step is a seek.
TEST(ViewerShown, EveryFrameATickRunsSoundsAtAnySpeedAndAStepIsSilent) {
    const std::string text = test::read_file(test::replays_dir() + "human_720x348.qvr");
    const Straight straight = play_straight(text);
    SoundCueSink sounds;
    Viewer v;
    std::string error;
    ASSERT_TRUE(viewer_open(v, opener_of(text), DisplayFacts{}, error, &sounds)) << error;
    viewer_change_speed(v, 4); // 16x
    while (viewer_frame(v) < 800 && viewer_tick(v) == 16) {
    }
    EXPECT_EQ(cues_text(sounds.take()), cues_text(cues_in(straight, 0, viewer_frame(v))));
    const uint64_t at = viewer_frame(v);
    ASSERT_TRUE(viewer_step(v, 1));
    EXPECT_TRUE(sounds.take().empty());
    EXPECT_TRUE(sounds.take_cut());
    viewer_change_speed(v, -6); // 1/4x
    viewer_play_pause(v);
    while (viewer_frame(v) < at + 40)
        viewer_tick(v);
    EXPECT_EQ(cues_text(sounds.take()), cues_text(cues_in(straight, at + 1, at + 40)));
}

} // namespace
} // namespace qv
