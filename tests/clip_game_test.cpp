// Clips of real games: every frame of the decoded GIF, composited as a viewer
// shows it, is the game's own screen at that moment scaled the same way, in
// every mode and at several clip sizes and game speeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "driver/driver.h"
#include "driver/replay_check.h"
#include "gif_reader.h"
#include "platform/media/clip.h"
#include "platform/media/clip_ring.h"
#include "test_support.h"

namespace qv {
namespace {

using test::DecodedGif;

// What the clip should show at one tick: the screen's picture when it starts.
struct Tick {
    uint64_t start_cs = 0;
    uint64_t frame = 0; // the game frame shown
    uint32_t crc = 0;   // of the scaled picture
};

struct Played {
    ClipResult result;
    std::vector<Tick> ticks;
    uint64_t frames = 0; // screens handed to the clip
    bool exploded = false;
    GameEnd end = GameEnd::none;
};

// Plays an autopilot game for at most `max_steps` steps, handing every screen
// (the start-up screen and one a step) to `take`, and notes what each clip
// tick should show (unless `ticks` is null). The last tick shows the last
// screen.
template <typename Take>
Played play(Mode mode, ClipSize size, uint32_t seed, uint64_t max_steps, int game_fps, Take take,
            bool note_ticks = true) {
    Played out;
    auto g = test::started_game(mode, seed, true);
    const auto screen = [&] {
        return test::picture_crc(
            test::scaled_picture(g->dev.pixels.data(), g->dev.width, g->dev.height, size));
    };
    uint64_t k = 0;
    for (uint64_t p = 0;; ++p) {
        take(g->dev.pixels.data());
        const bool last = g->end != GameEnd::none || p == max_steps;
        if (note_ticks) {
            bool first = true;
            uint32_t crc = 0;
            while (k * static_cast<uint64_t>(game_fps) / CLIP_FPS == p) {
                if (first) crc = screen();
                first = false;
                out.ticks.push_back({k * 100 / CLIP_FPS, p, crc});
                ++k;
            }
            if (last) {
                out.ticks.back().crc = screen();
                out.ticks.back().frame = p;
            }
        }
        out.exploded = out.exploded || g->w.FIRE_POINTS_NUMBER != 0;
        if (last) {
            out.frames = p + 1;
            break;
        }
        step_game(*g);
    }
    out.end = g->end;
    return out;
}

// The same, into a recorder writing `path`.
Played play_clip(Mode mode, ClipSize size, uint32_t seed, uint64_t max_steps, int game_fps,
                 const std::string& path, bool note_ticks = true) {
    ClipRecorder rec;
    ClipOptions opts;
    opts.size = size;
    opts.game_fps = game_fps;
    const std::string error = clip_recorder_open(rec, path, mode, opts);
    EXPECT_EQ(error, "");
    if (!error.empty()) return {};
    Played out = play(
        mode, size, seed, max_steps, game_fps,
        [&](const uint8_t* pixels) { clip_recorder_push(rec, pixels); }, note_ticks);
    out.result = clip_recorder_close(rec);
    return out;
}

// The clip shows, at every tick, what the tick should show; its frames start
// only on ticks; its delays add up to `total_cs`.
void expect_clip_shows(const std::string& path, ClipSize size, const std::vector<Tick>& ticks,
                       int frames, double total_cs) {
    DecodedGif g(path);
    ASSERT_TRUE(g.ok()) << g.error;
    ASSERT_EQ(g.width(), size.width);
    ASSERT_EQ(g.height(), size.height);
    EXPECT_TRUE(g.loops());
    ASSERT_NE(g.gif->SColorMap, nullptr);
    ASSERT_EQ(g.gif->SColorMap->ColorCount, 16);
    for (int c = 0; c < 16; ++c) {
        const GifColorType rgb = g.gif->SColorMap->Colors[c];
        EXPECT_EQ(static_cast<uint32_t>(rgb.Red << 16 | rgb.Green << 8 | rgb.Blue), PALETTE_RGB[c]);
    }
    ASSERT_GT(g.frames(), 0);
    EXPECT_EQ(g.frames(), frames);
    // The first frame is the whole picture, with nothing transparent.
    const GifImageDesc& first = g.image(0).ImageDesc;
    EXPECT_EQ(first.Left, 0);
    EXPECT_EQ(first.Top, 0);
    EXPECT_EQ(first.Width, size.width);
    EXPECT_EQ(first.Height, size.height);
    EXPECT_EQ(g.control(0).TransparentColor, NO_TRANSPARENT_COLOR);
    for (int i = 0; i < g.frames(); ++i) {
        EXPECT_EQ(g.control(i).DisposalMode, DISPOSE_DO_NOT) << "frame " << i;
        EXPECT_GE(g.control(i).DelayTime, 2) << "frame " << i;
    }
    // Frame by frame against the game.
    const std::vector<uint64_t> starts = g.starts_cs();
    const uint64_t base_cs = ticks.front().start_cs;
    std::vector<uint8_t> canvas(static_cast<size_t>(size.width) * size.height, 0);
    composite(g, 0, canvas);
    int shown = 0;
    int mismatches = 0;
    for (const Tick& t : ticks) {
        while (shown + 1 < g.frames() && base_cs + starts[shown + 1] <= t.start_cs) {
            ++shown;
            EXPECT_TRUE(
                std::any_of(ticks.begin(), ticks.end(),
                            [&](const Tick& u) { return u.start_cs == base_cs + starts[shown]; }))
                << "frame " << shown << " starts at " << starts[shown] << ", on no tick";
            composite(g, shown, canvas);
        }
        if (test::picture_crc(canvas) != t.crc && mismatches++ < 5)
            ADD_FAILURE() << "at " << t.start_cs << " hundredths the clip does not show game frame "
                          << t.frame << " (GIF frame " << shown << ")";
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(shown, g.frames() - 1) << "frames after the last tick";
    EXPECT_NEAR(static_cast<double>(g.total_cs()), total_cs, 1.0);
}

struct GameCase {
    Mode mode;
    ClipSize size;
    uint32_t seed;
    uint64_t max_steps;
    int game_fps;
};

std::string case_name(const GameCase& c) {
    return std::to_string(c.mode.width) + "x" + std::to_string(c.mode.height) + "_at_" +
           std::to_string(c.size.width) + "x" + std::to_string(c.size.height) + "_" +
           std::to_string(c.game_fps) + "fps";
}

const GameCase GAME_CASES[] = {
    {{640, 480}, {640, 480}, 1, 1500, 60},   // the usual clip
    {{640, 200}, {640, 480}, 2, 100000, 60}, // rows 2 and 3 high; to the game's end
    {{640, 350}, {640, 480}, 1, 900, 60},
    {{720, 348}, {720, 540}, 1, 900, 60},
    {{800, 600}, {800, 600}, 1, 700, 60},
    {{1024, 768}, {1024, 768}, 1, 700, 60},
    {{1024, 768}, {640, 480}, 3, 900, 60}, // rows and columns left out
    {{640, 480}, {1280, 960}, 2, 400, 60}, // every pixel four times
    {{640, 480}, {320, 240}, 1, 600, 60},
    {{640, 480}, {640, 480}, 1, 900, 50}, // other game speeds
    {{640, 480}, {640, 480}, 1, 600, 24},
};

class ClipGame : public ::testing::TestWithParam<GameCase> {};

TEST_P(ClipGame, EveryFrameIsTheGameScreenScaled) {
    const GameCase& c = GetParam();
    const std::string path = test::temp_path(case_name(c) + ".gif");
    const Played played = play_clip(c.mode, c.size, c.seed, c.max_steps, c.game_fps, path);
    ASSERT_EQ(played.result.error, "");
    EXPECT_TRUE(played.exploded) << "the stretch had no explosion";
    if (c.max_steps == 100000) {
        EXPECT_EQ(played.end, GameEnd::game_over);
    }
    EXPECT_EQ(played.result.bytes, std::filesystem::file_size(path));
    expect_clip_shows(path, c.size, played.ticks, played.result.frames,
                      100.0 * static_cast<double>(played.frames) / c.game_fps);
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Modes, ClipGame, ::testing::ValuesIn(GAME_CASES),
                         [](const ::testing::TestParamInfo<GameCase>& info) {
                             return case_name(info.param);
                         });

// Five minutes of a 640x480 game (an autopilot game that lasts that long)
// make a clip small enough to post: each frame stores only what changed.
TEST(ClipLongGame, FiveMinutesStaySmall) {
    const std::string path = test::temp_path("five_minutes.gif");
    const Played played = play_clip(test::MODE_480, {640, 480}, 29, 5 * 60 * 60, 60, path, false);
    ASSERT_EQ(played.result.error, "");
    ASSERT_EQ(played.frames, 5u * 60 * 60 + 1) << "the game ended early";
    ::testing::Test::RecordProperty("clip_bytes", std::to_string(played.result.bytes));
    EXPECT_LT(played.result.bytes, 10u * 1000 * 1000);
    EXPECT_NEAR(static_cast<double>(played.result.duration_cs), 30001.67, 1.0);
    std::filesystem::remove(path);
}

// The window's ring over whole games: pushing never allocates, the default
// budget always holds the full 30 seconds, and the saved clip is the game's
// last 30 seconds, frame by frame.
struct RingCase {
    Mode mode;
    uint32_t seed;
};

class ClipRingGame : public ::testing::TestWithParam<RingCase> {};

TEST_P(ClipRingGame, HoldsTheLastThirtySecondsWithoutAllocating) {
    const RingCase& c = GetParam();
    const ClipSize size = default_clip_size(c.mode);
    ClipRing ring;
    ClipOptions opts;
    opts.size = size;
    ASSERT_EQ(clip_ring_init(ring, c.mode, opts), "");
    const size_t capacity = CLIP_RING_SECONDS * CLIP_FPS;
    uint64_t allocations = 0, pushes = 0, short_pushes = 0;
    const Played played = play(c.mode, size, c.seed, 100000, 60, [&](const uint8_t* pixels) {
        const uint64_t before = test::heap_allocation_count();
        clip_ring_push(ring, pixels);
        allocations += test::heap_allocation_count() - before;
        ++pushes;
        if (pushes > 2 * capacity && clip_ring_frames(ring) != capacity) ++short_pushes;
    });
    EXPECT_EQ(allocations, 0u);
    ASSERT_GT(played.frames, 3 * capacity) << "the game is too short to fill the ring";
    EXPECT_EQ(short_pushes, 0u) << "the budget ran out";
    ASSERT_EQ(clip_ring_frames(ring), capacity);
    const std::string path = test::temp_path("ring_game.gif");
    const ClipResult r = clip_ring_save(ring, path);
    ASSERT_EQ(r.error, "");
    // At 60 game frames a second each tick has a frame of its own: the
    // ring holds the last 900 ticks.
    const std::vector<Tick> last_ticks(played.ticks.end() - static_cast<long>(capacity),
                                       played.ticks.end());
    ASSERT_EQ(last_ticks.size(), capacity);
    const double total_cs = 100.0 * static_cast<double>(played.frames) / 60 -
                            static_cast<double>(last_ticks.front().start_cs);
    expect_clip_shows(path, size, last_ticks, r.frames, total_cs);
    EXPECT_NEAR(static_cast<double>(clip_ring_duration_cs(ring)), 3000.0, 2.0);
    std::filesystem::remove(path);
}

const RingCase RING_CASES[] = {{{640, 480}, 1}, {{640, 200}, 1}, {{1024, 768}, 2}};
INSTANTIATE_TEST_SUITE_P(Modes, ClipRingGame, ::testing::ValuesIn(RING_CASES),
                         [](const ::testing::TestParamInfo<RingCase>& info) {
                             return std::to_string(info.param.mode.width) + "x" +
                                    std::to_string(info.param.mode.height);
                         });

} // namespace
} // namespace qv

namespace qv {
namespace {

// `--replay FILE --clip FILE.gif`, as a player makes a clip of a game: the
// clip's last picture is the game's last screen, and it lasts as long as
// the game did.
TEST(ClipCommandLine, AReplayBecomesAClipOfTheSameGame) {
    for (const char* fixture : {"autopilot_640x200.qvr", "lost_640x350.qvr"}) {
        const std::string replay = test::replays_dir() + fixture;
        const std::string gif = test::temp_path(std::string(fixture) + ".gif");
        int status = 0;
        test::run_binary("--headless --replay " + replay + " --clip " + gif, status);
        ASSERT_EQ(status, 0) << fixture;

        // The same game played here, to its last frame.
        const std::string text = test::read_file(replay);
        auto playback = std::make_shared<ReplayPlayback>();
        StringLineSource first(text);
        std::string error;
        ASSERT_TRUE(
            prepare_replay(first, std::make_unique<StringLineSource>(text), *playback, error));
        RunSetup setup;
        setup.mode = playback->header.mode;
        setup.seed = playback->header.seed;
        setup.autopilot = playback->header.autopilot;
        setup.replay = playback;
        Driver d;
        ASSERT_EQ(driver_start(d, setup, DisplayFacts{}), "");
        while (!driver_done(d))
            driver_step(d);

        test::DecodedGif clip(gif);
        ASSERT_TRUE(clip.ok()) << clip.error;
        const ClipSize size = default_clip_size(setup.mode);
        ASSERT_EQ(clip.width(), size.width);
        ASSERT_EQ(clip.height(), size.height);
        std::vector<uint8_t> canvas(static_cast<size_t>(size.width) * size.height, 0);
        for (int i = 0; i < clip.frames(); ++i)
            test::composite(clip, i, canvas);
        EXPECT_EQ(canvas, test::scaled_picture(d.game->dev.pixels.data(), d.game->dev.width,
                                               d.game->dev.height, size))
            << fixture;
        // Frames 0 to N, each shown for a sixtieth of a second.
        const uint64_t game_cs = (d.game->frame + 1) * 100 / 60;
        EXPECT_NEAR(static_cast<double>(clip.total_cs()), static_cast<double>(game_cs), 1.0)
            << fixture;
    }
}

} // namespace
} // namespace qv
