// The ring of the last seconds of play, on a small screen whose every frame
// is different: it keeps exactly the newest frames, also when its memory
// runs short, and saves them as a clip showing exactly those screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gif_reader.h"
#include "platform/media/clip_ring.h"
#include "test_support.h"

namespace qv {
namespace {

using test::DecodedGif;
using test::TINY_CLIP;
using test::TINY_SCREEN;

// The decoded clip shows, frame after frame, the scaled screens `want`.
void expect_frames(const std::string& path, const std::vector<std::vector<uint8_t>>& want) {
    DecodedGif g(path);
    ASSERT_TRUE(g.ok()) << g.error;
    ASSERT_EQ(static_cast<size_t>(g.frames()), want.size());
    std::vector<uint8_t> canvas(static_cast<size_t>(TINY_CLIP.width) * TINY_CLIP.height, 0);
    for (int i = 0; i < g.frames(); ++i) {
        composite(g, i, canvas);
        const std::vector<uint8_t> scaled = test::scaled_picture(
            want[static_cast<size_t>(i)].data(), TINY_SCREEN.width, TINY_SCREEN.height, TINY_CLIP);
        EXPECT_EQ(canvas, scaled) << "frame " << i;
    }
}

ClipOptions tiny_options() {
    ClipOptions opts;
    opts.size = TINY_CLIP;
    return opts;
}

TEST(ClipRing, KeepsExactlyTheLastFrames) {
    ClipRing ring;
    ASSERT_EQ(clip_ring_init(ring, TINY_SCREEN, tiny_options(), 1), "");
    const std::string path = test::temp_path("ring.gif");
    std::vector<uint8_t> screen(64 * 48, 0);
    // Checked after 1, 40 and 200 frames: 1 second at 30 a second is 30
    // frames, every second one of the 60 a second played.
    struct Stop {
        uint64_t pushed;
        uint64_t first_kept; // the oldest frame the clip shows
    };
    const Stop stops[] = {{1, 0}, {40, 0}, {200, 140}};
    uint64_t p = 0;
    for (const Stop& stop : stops) {
        for (; p < stop.pushed; ++p) {
            test::paint_tiny_frame(screen, p);
            clip_ring_push(ring, screen.data());
        }
        SCOPED_TRACE(std::to_string(p) + " frames pushed");
        std::vector<std::vector<uint8_t>> want;
        for (uint64_t f = stop.first_kept; f < p; f += 2)
            want.push_back(test::tiny_screen(f));
        // The last frame shows the newest screen.
        want.back() = test::tiny_screen(p - 1);
        EXPECT_EQ(clip_ring_frames(ring), want.size());
        const ClipResult r = clip_ring_save(ring, path);
        ASSERT_EQ(r.error, "");
        expect_frames(path, want);
        // From its first frame's start to the end of the last frame pushed.
        const uint64_t want_cs =
            std::max<uint64_t>(2, p * 100 / 60 - stop.first_kept / 2 * 100 / 30);
        EXPECT_EQ(r.duration_cs, want_cs);
        EXPECT_EQ(clip_ring_duration_cs(ring), p * 100 / 60 - stop.first_kept / 2 * 100 / 30);
        // Saving leaves the ring as it was.
        const std::string again = test::temp_path("ring_again.gif");
        ASSERT_EQ(clip_ring_save(ring, again).error, "");
        EXPECT_EQ(test::file_text(again), test::file_text(path));
        std::filesystem::remove(again);
    }
    std::filesystem::remove(path);
}

TEST(ClipRing, ShortOfMemoryItKeepsTheNewestFrames) {
    // Every frame changes the whole screen, and the budget holds five of them
    // (and a bit, so frames are stored across the end of the memory).
    constexpr size_t WHOLE_FRAME = 64 * 48 + 6 * 48;
    ClipRing ring;
    ASSERT_EQ(clip_ring_init(ring, TINY_SCREEN, tiny_options(), 1, 5 * WHOLE_FRAME + 1000), "");
    std::vector<std::vector<uint8_t>> screens;
    for (uint64_t p = 0; p < 100; ++p) {
        screens.emplace_back(64 * 48, static_cast<uint8_t>(p % 15 + 1));
        clip_ring_push(ring, screens.back().data());
        ASSERT_LE(clip_ring_frames(ring), 5u);
    }
    ASSERT_EQ(clip_ring_frames(ring), 5u);
    const std::string path = test::temp_path("ring_short.gif");
    ASSERT_EQ(clip_ring_save(ring, path).error, "");
    expect_frames(path, {screens[90], screens[92], screens[94], screens[96], screens[99]});
    std::filesystem::remove(path);
}

TEST(ClipRing, SlowGamesKeepTheirFramesForTheWholeStretch) {
    // At 20 game frames a second every frame is kept, each for 1.5 ticks.
    ClipRing ring;
    ClipOptions opts = tiny_options();
    opts.game_fps = 20;
    ASSERT_EQ(clip_ring_init(ring, TINY_SCREEN, opts, 2), "");
    std::vector<uint8_t> screen(64 * 48, 0);
    for (uint64_t p = 0; p < 100; ++p) {
        test::paint_tiny_frame(screen, p);
        clip_ring_push(ring, screen.data());
    }
    EXPECT_EQ(clip_ring_frames(ring), 40u);
    EXPECT_EQ(clip_ring_duration_cs(ring), 200u);
}

TEST(ClipRing, NothingToSaveAndBadSettingsAreErrors) {
    ClipRing ring;
    EXPECT_NE(clip_ring_init(ring, TINY_SCREEN, tiny_options(), 0), "");
    ClipOptions bad = tiny_options();
    bad.size = {640, 400};
    EXPECT_NE(clip_ring_init(ring, TINY_SCREEN, bad), "");
    ASSERT_EQ(clip_ring_init(ring, TINY_SCREEN, tiny_options()), "");
    const std::string path = test::temp_path("ring_empty.gif");
    EXPECT_NE(clip_ring_save(ring, path).error, "");
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace qv
