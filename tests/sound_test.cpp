// The game's sounds: the cues read off the frames, and the synthesiser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "driver/driver.h"
#include "driver/sound_cues.h"
#include "driver/sound_synth.h"
#include "game/world.h"

namespace qv {
namespace {

// Plays one run to its end in the constructor and keeps its cues for the tests. The driver gets
// the address of sounds once, at the start, and is then stepped without it, so the object has to
// stay in place while it runs.
struct CueRun {
    Driver driver;
    SoundCueSink sounds;
    std::vector<SoundCue> cues;

    explicit CueRun(RunSetup setup) {
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_EQ(driver_start(driver, std::move(setup), DisplayFacts{}, {&sounds}), "");
        // The loop has no limit of its own: the setup must bring the run to an end, by a frame
        // limit or by a game that finishes.
        while (driver_step(driver) == RunEnd::none) {
        }
        cues = sounds.take();
    }
    // Keeps the order of the cues and any repeats, so the size of the result counts events even
    // when two fall on one frame.
    std::vector<uint64_t> frames_of(SoundEvent e) const {
        std::vector<uint64_t> out;
        for (const SoundCue& c : cues)
            if (c.event == e) out.push_back(c.frame);
        return out;
    }
};

TEST(SoundCues, AShotSoundsOnlyWhenABulletLeaves) {
    // Ten spaces on ten frames in a row: five bullets fly, then there is no
    // room until one leaves the field.
    RunSetup s;
    s.seed = 3;
    // The last space is pressed on frame 12, so the limit of 14 leaves room for all ten presses.
    s.frame_limit = 14;
    for (uint64_t f = 3; f < 13; ++f)
        s.script.push_back({f, plain_key(pc::SPACE)});
    CueRun run(s);
    // The presses on frames 8 to 12 find five bullets in flight and must leave no cue.
    EXPECT_EQ(run.frames_of(SoundEvent::fire), (std::vector<uint64_t>{3, 4, 5, 6, 7}));
    EXPECT_EQ(run.driver.game->w.BULLETS_NUMBER, 5);
}

TEST(SoundCues, AWholeGameSoundsItsHitsLivesLevelsAndEnd) {
    RunSetup s;
    s.seed = 1;
    s.autopilot = true;
    CueRun run(s); // the autopilot's game: 3348 points, ended by clearing level 6
    const World& w = run.driver.game->w;
    ASSERT_EQ(run.driver.end, RunEnd::game_over);
    int awards = 0, hits = 0;
    for (const SoundCue& c : run.cues)
        if (c.event == SoundEvent::hit) {
            awards += c.award;
            ++hits;
            EXPECT_GE(c.award, 0);
            EXPECT_LE(c.award, w.BEST_MARK);
        }
    EXPECT_EQ(awards, w.SCORE); // every point is a hit's
    EXPECT_EQ(run.frames_of(SoundEvent::target_explosion).size(), static_cast<size_t>(hits));
    // The first level starts without a cue and clearing the last one ends the game, which makes
    // one cue fewer than there are levels.
    EXPECT_EQ(run.frames_of(SoundEvent::new_level).size(), LAST_LEVEL - 1u);
    // Comparing with a one-element list checks two things: the cue comes once, and on the very
    // frame the game stopped.
    EXPECT_EQ(run.frames_of(SoundEvent::game_over), std::vector<uint64_t>{run.driver.game->frame});
    EXPECT_FALSE(run.frames_of(SoundEvent::fire).empty());
    EXPECT_TRUE(
        std::is_sorted(run.cues.begin(), run.cues.end(),
                       [](const SoundCue& a, const SoundCue& b) { return a.frame < b.frame; }));
}

TEST(SoundCues, ALifeLostSoundsTheCannonsExplosion) {
    // Nobody plays: the target reaches the cannon, three times.
    RunSetup s;
    s.seed = 2;
    // Neither a script nor the autopilot is set, so no key is pressed and no shot can hide a lost
    // life among hits.
    CueRun run(s);
    ASSERT_EQ(run.driver.end, RunEnd::game_over);
    EXPECT_EQ(run.frames_of(SoundEvent::cannon_explosion).size(), 3u);
    EXPECT_TRUE(run.frames_of(SoundEvent::hit).empty());
    EXPECT_TRUE(run.frames_of(SoundEvent::fire).empty());
    EXPECT_EQ(run.frames_of(SoundEvent::game_over).size(), 1u);
}

// Zero crossings upwards per second.
double pitch_hz(const std::vector<float>& s, int rate) {
    int ups = 0;
    // A sample of exactly zero counts as below, so -0.2, 0, 0.3 is one crossing and not two or
    // none. With 480 crossings in 24000 samples at 48000 a second the result is 480 * 48000 /
    // 24000 = 960 Hz.
    for (size_t i = 1; i < s.size(); ++i)
        ups += s[i - 1] <= 0 && s[i] > 0;
    return ups * static_cast<double>(rate) / static_cast<double>(s.size());
}

TEST(SoundSynth, AHitsPitchRisesWithTheAward) {
    const int rate = 48000;
    const double low = pitch_hz(render_sound(SoundEvent::hit, 0, rate), rate);
    const double mid = pitch_hz(render_sound(SoundEvent::hit, 100, rate), rate);
    const double high = pitch_hz(render_sound(SoundEvent::hit, 200, rate), rate);
    // Only ratios are compared, so the base pitch may change freely: 100 points double the pitch
    // and 200 points double it twice.
    EXPECT_NEAR(mid / low, 2.0, 0.1);
    EXPECT_NEAR(high / low, 4.0, 0.2);
}

TEST(SoundSynth, EachSoundStartsAtOnceAndEndsInItsLength) {
    const int rate = 44100;
    for (SoundEvent e :
         {SoundEvent::fire, SoundEvent::hit, SoundEvent::target_explosion,
          SoundEvent::cannon_explosion, SoundEvent::new_level, SoundEvent::game_over}) {
        SCOPED_TRACE(std::string(sound_event_word(e)));
        const std::vector<float> s = render_sound(e, 120, rate);
        ASSERT_EQ(s.size(), sound_length(e, rate));
        ASSERT_GT(s.size(), 1000u);
        // Two samples are added up because a wave may well begin at exactly zero; by the second
        // one something must be heard.
        EXPECT_GT(std::fabs(s[0]) + std::fabs(s[1]), 0.001f);
        float peak = 0;
        for (float v : s)
            peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
    }
    // After its length the synthesiser is silent again; at volume 0 it is silent throughout.
    SoundSynth synth(rate);
    synth.play({SoundEvent::fire, 0, 0});
    // The buffer starts full of ones and runs 100 samples past the sound, so a zero at its end
    // shows that render wrote the silence itself.
    std::vector<float> out(sound_length(SoundEvent::fire, rate) + 100, 1.0f);
    synth.render(out.data(), out.size());
    EXPECT_TRUE(synth.silent());
    EXPECT_EQ(out.back(), 0.0f);
    synth.set_volume(0);
    synth.play({SoundEvent::game_over, 0, 0});
    synth.render(out.data(), out.size());
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
}

TEST(SoundSynth, TheSameCuesGiveTheSameSamples) {
    const auto run = [] {
        SoundSynth synth(22050);
        std::vector<float> out(30000);
        synth.play({SoundEvent::target_explosion, 40, 0});
        // The split puts the second cue 1000 samples in, about 45 ms at this rate, so the
        // comparison also covers a cue that arrives between two calls of render.
        synth.render(out.data(), 1000);
        synth.play({SoundEvent::hit, 40, 150});
        synth.render(out.data() + 1000, out.size() - 1000);
        return out;
    };
    // Each call builds a fresh synthesiser, so equal output means that nothing carries over from
    // one to the next, such as a shared source of random noise.
    EXPECT_EQ(run(), run());
}

} // namespace
} // namespace qv
