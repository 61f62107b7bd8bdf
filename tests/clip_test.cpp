// Animated clips: decoded with giflib's reader, every frame composited and
// compared with the game's own screen at the same moment, scaled the same
// way; the delays against the game time; the files as they are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gif_reader.h"
#include "platform/media/clip.h"
#include "platform/media/clip_ring.h"
#include "test_support.h"

namespace qv {
namespace {

using test::DecodedGif;

// ---- picture size and scaling ---------------------------------------------

TEST(ClipPicture, SizesParseAsFourByThree) {
    // The field `want` is read just when `ok` is true, so the refused texts leave it empty.
    struct Case {
        const char* text;
        bool ok;
        ClipSize want;
    };
    // 156x117 and 2052x1539 are exactly 4:3 (156 * 3 = 117 * 4), so the ratio cannot be what
    // refuses them: they lie one 4x3 step outside the accepted 160x120 and 2048x1536.
    const Case cases[] = {
        {"640x480", true, {640, 480}},
        {"160x120", true, {160, 120}},
        {"2048x1536", true, {2048, 1536}},
        {"1000x750", true, {1000, 750}},
        {"640x481", false, {}},
        {"640x400", false, {}},
        {"156x117", false, {}},
        {"2052x1539", false, {}},
        {"640", false, {}},
        {"x480", false, {}},
        {"640x", false, {}},
        {"640x480x2", false, {}},
        {"-640x-480", false, {}},
        {" 640x480", false, {}},
        {"0x0", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // 1x1 matches no wanted size, so a parse that succeeds without storing its result fails
        // the test, and so does a refusal that overwrites the width.
        ClipSize got{1, 1};
        std::string error;
        EXPECT_EQ(parse_clip_size(c.text, got, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(got.width, c.want.width);
            EXPECT_EQ(got.height, c.want.height);
            EXPECT_TRUE(error.empty());
            ClipOptions opts;
            opts.size = got;
            // The parser and the check that the recorder's options go through must agree: a size
            // that parses has to be usable for a clip.
            EXPECT_EQ(clip_options_error(DEFAULT_MODE, opts), "");
        } else {
            EXPECT_EQ(got.width, 1) << "a bad size leaves the old one";
            EXPECT_FALSE(error.empty());
        }
    }
}

// In each case the clip is as wide as the screen and three quarters of that in height, which is
// never less than the screen's own height. 720x348 gives 720 * 3 / 4 = 540 rows, so rows are
// repeated and none is lost.
TEST(ClipPicture, DefaultSizeKeepsEveryRowAndColumn) {
    struct Case {
        Mode mode;
        ClipSize want;
    };
    const Case cases[] = {{{640, 200}, {640, 480}}, {{640, 350}, {640, 480}},
                          {{640, 480}, {640, 480}}, {{720, 348}, {720, 540}},
                          {{800, 600}, {800, 600}}, {{1024, 768}, {1024, 768}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.mode));
        const ClipSize s = default_clip_size(c.mode);
        EXPECT_EQ(s.width, c.want.width);
        EXPECT_EQ(s.height, c.want.height);
    }
}

// How many clip rows (or columns) show each screen row.
std::vector<int> shown_counts(int out_count, int screen_count) {
    std::vector<int> counts(static_cast<size_t>(screen_count), 0);
    // Starting from 0 makes the first comparison refuse a negative index as well. The checks are
    // EXPECT and not ASSERT because a function that returns a value cannot use ASSERT.
    int before = 0;
    for (int i = 0; i < out_count; ++i) {
        const int s = clip_source_index(i, out_count, screen_count);
        EXPECT_GE(s, before) << "clip row " << i << " goes back";
        EXPECT_LT(s, screen_count);
        before = s;
        ++counts[static_cast<size_t>(s)];
    }
    return counts;
}

TEST(ClipPicture, RowsAndColumnsShareTheClipEvenly) {
    struct Case {
        int screen;
        int out;
    };
    // Every mode's width and height against the sizes a clip is likely made at.
    const Case cases[] = {{200, 480},  {350, 480},  {480, 480},  {348, 540}, {348, 480},
                          {600, 600},  {768, 768},  {640, 640},  {720, 720}, {480, 960},
                          {200, 1536}, {640, 2048}, {1024, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen) + " into " + std::to_string(c.out));
        const std::vector<int> counts = shown_counts(c.out, c.screen);
        // Whole clip rows per screen row, rounded down. 350 rows into 480 gives 1, so 220 screen
        // rows are shown once and 130 twice. The counts add up to `c.out`, so where the division
        // is exact, as for 480 into 960, no row can get `low + 1`.
        const int low = c.out / c.screen;
        for (size_t i = 0; i < counts.size(); ++i)
            ASSERT_TRUE(counts[i] == low || counts[i] == low + 1)
                << "screen row " << i << " gets " << counts[i];
    }
    // 640x200 at 480 rows: 2, 3, 2, 3, 2 for every five screen rows.
    const std::vector<int> counts = shown_counts(480, 200);
    // 480 / 200 is 2.4, so five screen rows share 12 clip rows. The order of the twos and threes
    // pins the rounding too: a plain floor(i * 200 / 480) would give 3, 2, 3, 2, 2 instead.
    for (size_t i = 0; i < counts.size(); ++i)
        ASSERT_EQ(counts[i], (i % 5 == 1 || i % 5 == 3) ? 3 : 2) << "screen row " << i;
}

TEST(ClipPicture, SmallerClipsLeaveOutEvenlySpacedRows) {
    const int cases[][2] = {{768, 480}, {1024, 640}, {600, 480}, {480, 240}, {720, 640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c[0]) + " into " + std::to_string(c[1]));
        const std::vector<int> counts = shown_counts(c[1], c[0]);
        int gap = 0, longest_gap = 0, shown = 0;
        for (const int n : counts) {
            EXPECT_LE(n, 1);
            shown += n;
            // Counts the screen rows left out in a row; a row that is shown starts the count
            // again.
            gap = n ? 0 : gap + 1;
            longest_gap = std::max(longest_gap, gap);
        }
        // As no row may be shown twice, this sum means that `c[1]` different screen rows are in
        // the clip: for 768 into 480, 480 are shown and 288 left out.
        EXPECT_EQ(shown, c[1]);
        // The limit is the screen count divided by the clip count, rounded up. For 768 into 480
        // that is 1247 / 480 = 2, so rows bunched together at one end would fail.
        EXPECT_LE(longest_gap, (c[0] + c[1] - 1) / c[1]);
    }
}

TEST(ClipPicture, BadOptionsAreRefused) {
    struct Case {
        Mode screen;
        ClipSize size;
        int game_fps;
        int clip_fps;
    };
    // Each case breaks one rule and is otherwise valid: a size that is not 4:3, a 4:3 size that is
    // too large, a game speed of 0, a clip speed of 0, a clip speed of 51, and a screen with no
    // width. At 50 frames a second a frame lasts 2 hundredths, the shortest delay a clip uses; 51
    // would need less.
    const Case cases[] = {{{640, 480}, {640, 400}, 60, 30}, {{640, 480}, {4096, 3072}, 60, 30},
                          {{640, 480}, {640, 480}, 0, 30},  {{640, 480}, {640, 480}, 60, 0},
                          {{640, 480}, {640, 480}, 60, 51}, {{0, 480}, {640, 480}, 60, 30}};
    for (const Case& c : cases) {
        ClipOptions opts;
        opts.size = c.size;
        opts.game_fps = c.game_fps;
        opts.clip_fps = c.clip_fps;
        EXPECT_NE(clip_options_error(c.screen, opts), "")
            << c.size.width << "x" << c.size.height << " " << c.game_fps << "/" << c.clip_fps;
        ClipRecorder r;
        const std::string path = test::temp_path("refused.gif");
        // Opening has to apply the same check by itself, before anything appears under the clip's
        // name.
        EXPECT_NE(clip_recorder_open(r, path, c.screen, opts), "");
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// ---- timing -------------------------------------------------------------------

constexpr Mode TINY = test::TINY_SCREEN;
using test::TINY_CLIP;

TEST(ClipTiming, DelaysKeepGameTime) {
    struct Case {
        int game_fps;
        uint64_t frames;
        int clip_fps;
    };
    const Case cases[] = {{60, 1, 30},     {60, 2, 30},   {60, 3, 30},   {60, 601, 30},
                          {60, 18000, 30}, {50, 100, 30}, {30, 90, 30},  {24, 100, 30},
                          {25, 7, 30},     {75, 333, 30}, {1, 5, 30},    {100, 250, 30},
                          {60, 600, 50},   {60, 600, 20}, {60, 601, 25}, {144, 1000, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames at " + std::to_string(c.game_fps) +
                     " fps, clip at " + std::to_string(c.clip_fps));
        const std::string path = test::temp_path("timing.gif");
        ClipRecorder r;
        ClipOptions opts;
        opts.size = TINY_CLIP;
        opts.game_fps = c.game_fps;
        opts.clip_fps = c.clip_fps;
        ASSERT_EQ(clip_recorder_open(r, path, TINY, opts), "");
        std::vector<uint8_t> screen(64 * 48, 0);
        // The first tick of each game frame the clip shows: tick k shows
        // frame floor(k * game_fps / clip_fps) and starts at floor(100 k / clip_fps).
        std::vector<uint64_t> want_starts;
        // The next tick that has no game frame yet. At 60 into 30, tick 1 belongs to frame 2, so
        // frame 1 matches no tick and starts nothing. At 24 into 30, ticks 0 and 1 both fall on
        // frame 0 and tick 2 on frame 1, so the wanted starts are 0 and 6.
        uint64_t k = 0;
        for (uint64_t p = 0; p < c.frames; ++p) {
            // The wanted starts hold only if the picture changes from one shown frame to the next:
            // an unchanged picture lengthens the frame before it and starts none of its own.
            test::paint_tiny_frame(screen, p);
            clip_recorder_push(r, screen.data());
            bool first = true;
            while (k * c.game_fps / c.clip_fps == p) {
                if (first) want_starts.push_back(k * 100 / c.clip_fps);
                first = false;
                ++k;
            }
        }
        const ClipResult res = clip_recorder_close(r);
        ASSERT_EQ(res.error, "");
        DecodedGif g(path);
        ASSERT_TRUE(g.ok()) << g.error;
        EXPECT_EQ(g.starts_cs(), want_starts);
        EXPECT_EQ(res.frames, g.frames());
        for (int i = 0; i < g.frames(); ++i)
            EXPECT_GE(g.control(i).DelayTime, 2) << "frame " << i;
        // Kept as a fraction, because the file holds whole hundredths: 100 frames at 24 a second
        // last 416.67, and the sum of the delays may differ from that by rounding.
        const double game_cs = 100.0 * static_cast<double>(c.frames) / c.game_fps;
        const double total = static_cast<double>(g.total_cs());
        // Faster games may end on a last frame shorter than the 2 hundredths
        // a frame is given at least.
        EXPECT_NEAR(total, game_cs, c.game_fps <= 100 ? 1.0 : 2.0);
        EXPECT_EQ(res.duration_cs, g.total_cs());
        // With at least seven frames, the first six delays each run from one tick to the next. The
        // last frame is left out because its delay depends on where the game stops.
        if (c.game_fps == 60 && c.clip_fps == 30 && g.frames() >= 7) {
            // Ticks start at floor(100 k / 30), that is 0, 3, 6, 10, 13, 16, 20, and these are the
            // differences. Rounding the starts and not the delays keeps the error from growing: a
            // constant 3 would lose one hundredth every three frames.
            const int want[] = {3, 3, 4, 3, 3, 4};
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(g.control(i).DelayTime, want[i]) << "frame " << i;
        }
        std::filesystem::remove(path);
    }
}

TEST(ClipTiming, AStillPictureIsOneLongFrame) {
    // Nothing changes for 20 minutes at 60 fps: longer than one GIF delay
    // (655.35 s) holds, so the picture goes on in a second frame.
    const std::string path = test::temp_path("still.gif");
    ClipRecorder r;
    ClipOptions opts;
    opts.size = TINY_CLIP;
    ASSERT_EQ(clip_recorder_open(r, path, TINY, opts), "");
    std::vector<uint8_t> screen(64 * 48, 3);
    // 72000 frames at 60 a second are 120000 hundredths. The first frame takes 65535, the most a
    // 16-bit delay holds, which leaves 54465 for the second.
    const uint64_t frames = 20 * 60 * 60;
    for (uint64_t p = 0; p < frames; ++p)
        clip_recorder_push(r, screen.data());
    ASSERT_EQ(clip_recorder_close(r).error, "");
    DecodedGif g(path);
    ASSERT_TRUE(g.ok()) << g.error;
    ASSERT_EQ(g.frames(), 2);
    EXPECT_EQ(g.control(0).DelayTime, 65535);
    EXPECT_EQ(g.total_cs(), 120000u);
    // Zero differs from the screen's colour 3, so the first frame has to paint every pixel, and
    // the second must leave the picture as it is.
    std::vector<uint8_t> canvas(160 * 120, 0);
    for (int i = 0; i < g.frames(); ++i) {
        composite(g, i, canvas);
        EXPECT_EQ(canvas, std::vector<uint8_t>(160 * 120, 3));
    }
    std::filesystem::remove(path);
}

// ---- files ---------------------------------------------------------------------

// A directory of the test's own, empty, removed at the end.
class ClipFile : public ::testing::Test {
  protected:
    std::string dir;
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture do not share a directory.
        dir = test::temp_path(std::string("clipdir_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was stopped before TearDown may have left files here, and they would upset
        // the checks on `names()`.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::vector<std::string> names() const {
        std::vector<std::string> n = test::directory_names(dir);
        // Sorted, so that comparisons do not depend on the order in which the directory is listed.
        std::sort(n.begin(), n.end());
        return n;
    }
    void write(const std::string& name, const std::string& text) const {
        // The stream is a temporary that closes at the end of the statement, so the text is in the
        // file when this returns.
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
};

// Pushes `frames` tiny frames into a recorder.
void push_tiny(ClipRecorder& r, uint64_t frames) {
    std::vector<uint8_t> screen(64 * 48, 0);
    for (uint64_t p = 0; p < frames; ++p) {
        test::paint_tiny_frame(screen, p);
        clip_recorder_push(r, screen.data());
    }
}

ClipOptions tiny_options() {
    ClipOptions opts;
    opts.size = TINY_CLIP;
    return opts;
}

TEST_F(ClipFile, AMissingDirectoryIsAnErrorAndWritesNothing) {
    const std::string path = dir + "/missing/clip.gif";
    ClipRecorder r;
    EXPECT_NE(clip_recorder_open(r, path, TINY, tiny_options()), "");
    // A recorder that failed to open must still take frames, and closing it must still report an
    // error, so a caller that checks only the result of the close learns of the failure.
    push_tiny(r, 10);
    EXPECT_NE(clip_recorder_close(r).error, "");

    ClipRing ring;
    // The ring is given no path until it is saved, so it starts and fills normally and the missing
    // directory shows up only in `clip_ring_save`.
    ASSERT_EQ(clip_ring_init(ring, TINY, tiny_options()), "");
    std::vector<uint8_t> screen(64 * 48, 5);
    clip_ring_push(ring, screen.data());
    const ClipResult saved = clip_ring_save(ring, path);
    // The reason only: the caller names the clip ("cannot save clip NAME: ...").
    EXPECT_EQ(saved.error, "No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(names().empty());
}

TEST_F(ClipFile, AnExistingFileIsOnlyReplacedByAWholeClip) {
    const std::string path = dir + "/clip.gif";
    write("clip.gif", "the old clip");
    {
        // Given up half way: the old file stays, and nothing is left beside it.
        ClipRecorder r;
        ASSERT_EQ(clip_recorder_open(r, path, TINY, tiny_options()), "");
        // The recorder leaves this block without being closed, so its destructor has to drop the
        // unfinished clip and its temporary file.
        push_tiny(r, 100);
        EXPECT_EQ(test::file_text(path), "the old clip");
    }
    EXPECT_EQ(test::file_text(path), "the old clip");
    EXPECT_EQ(names(), std::vector<std::string>{"clip.gif"});
    {
        // A clip with no frames is no clip.
        ClipRecorder r;
        ASSERT_EQ(clip_recorder_open(r, path, TINY, tiny_options()), "");
        EXPECT_NE(clip_recorder_close(r).error, "");
    }
    EXPECT_EQ(test::file_text(path), "the old clip");
    EXPECT_EQ(names(), std::vector<std::string>{"clip.gif"});
    // Completed: replaced.
    ClipRecorder r;
    ASSERT_EQ(clip_recorder_open(r, path, TINY, tiny_options()), "");
    push_tiny(r, 100);
    const ClipResult done = clip_recorder_close(r);
    ASSERT_EQ(done.error, "");
    EXPECT_EQ(done.bytes, std::filesystem::file_size(path));
    DecodedGif g(path);
    ASSERT_TRUE(g.ok()) << g.error;
    // At 60 game frames and 30 clip frames a second, frames 0 to 99 cover ticks 0 to 49; tick 50
    // would need frame 100.
    EXPECT_EQ(g.frames(), 50);
    EXPECT_EQ(names(), std::vector<std::string>{"clip.gif"});
}

TEST_F(ClipFile, APathThatIsADirectoryIsRefusedAtOnceAndLeavesNothingBehind) {
    const std::string path = dir + "/clip.gif";
    std::filesystem::create_directory(path);
    ClipRecorder r;
    // The refusal has to come on opening. If it came only when the finished file is moved into
    // place, a whole game would be recorded for nothing.
    EXPECT_EQ(clip_recorder_open(r, path, TINY, tiny_options()), "Is a directory");
    push_tiny(r, 20);
    const ClipResult res = clip_recorder_close(r);
    EXPECT_NE(res.error, "");
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(names(), std::vector<std::string>{"clip.gif"});
}

TEST_F(ClipFile, ALeftOverTemporaryFileIsNotInTheWay) {
    // A clip killed while written leaves its temporary file; the next one
    // writes beside it and leaves it alone.
    const std::string path = dir + "/clip.gif";
    // Stays open until the test ends and so plays the part of the killed clip: its temporary file
    // is still there while the second recorder opens, writes and closes.
    ClipRecorder first;
    ASSERT_EQ(clip_recorder_open(first, path, TINY, tiny_options()), "");
    const std::string left_over = first.writer.out->temp_path();
    // The documented name: NAME-XXXXXX.part.
    ASSERT_EQ(left_over.rfind(dir + "/clip.gif-", 0), 0u) << left_over;
    ASSERT_EQ(left_over.size(), (dir + "/clip.gif-XXXXXX.part").size()) << left_over;
    ASSERT_EQ(left_over.substr(left_over.size() - 5), ".part") << left_over;
    ClipRecorder second;
    ASSERT_EQ(clip_recorder_open(second, path, TINY, tiny_options()), "");
    EXPECT_NE(second.writer.out->temp_path(), left_over);
    push_tiny(second, 10);
    ASSERT_EQ(clip_recorder_close(second).error, "");
    // Closing the second recorder may move or remove only its own temporary file, although both
    // were opened for the same clip.
    EXPECT_TRUE(std::filesystem::exists(left_over));
    EXPECT_TRUE(DecodedGif(path).ok());
}

} // namespace
} // namespace qv
