/*
 * Runs the built game as a separate process and judges it by what a shell user would get: standard
 * output, exit status, trace lines and PNG screenshots. run_binary returns the captured output and
 * fills in the status, and the tests check both. The Headless tests cover the summary line, the
 * ways a run ends and refused arguments. The Trace tests read the per-frame JSON as plain text,
 * and the last of them ties the trace's framebuffer CRC to the pixels of a screenshot. No state
 * passes between tests; files go to temp_path names and are removed after use.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "driver/palettes.h"
#include "gfx/crc.h"
#include "test_support.h"

namespace qv {
namespace {

using test::lines_of;
using test::run_binary;
using test::temp_path;

TEST(Headless, PrintsTheSummaryLine) {
    int status = 0;
    // S hands play to the autopilot, so these numbers match the pinned game in games_test.cpp
    // (seed 1: 3913 frames, score 3348, level 7). A deliberate change to the game's arithmetic or
    // random draws has to update both.
    const std::string out = run_binary("S --headless --seed 1 --mode 640x480", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "end=game_over frames=3913 score=3348 level=7 lives=6 enemies=5 seed=1\n");
    const std::string limited = run_binary("S --headless --seed 1 --frames 10", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(limited, "end=frame_limit frames=10 score=0 level=1 lives=3 enemies=1 seed=1\n");
}

// With a limit of 0 no frame is stepped, yet the trace still gets its header and a line for frame
// 0, the state after start-up. Exactly two lines also means that the summary is not mixed into a
// trace sent to standard output.
TEST(Headless, FramesZeroStopsRightAfterStartUp) {
    int status = 0;
    const std::string out = run_binary("--headless --frames 0 --seed 9 --trace -", status);
    EXPECT_EQ(status, 0);
    const auto lines = lines_of(out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("\"frame\": 0,"), std::string::npos);
    EXPECT_NE(lines[1].find("\"end\": \"frame_limit\"}"), std::string::npos);
}

// Script entries are frame:key. Escape takes effect at frame 7, so the run reports frames=7 and
// the space set for frame 9 is never reached.
TEST(Headless, EscapeFromAKeyScriptEndsTheGame) {
    int status = 0;
    const std::string out =
        run_binary("--headless --seed 2 --keys '3:left 4:space 7:esc 9:space'", status);
    EXPECT_EQ(status, 0);
    // rfind with position 0 can only match at the very start, so this is a prefix test; the score
    // and the rest of the line are left open.
    EXPECT_EQ(out.rfind("end=escape frames=7 ", 0), 0u) << out;
}

TEST(Headless, BadArgumentsGiveOneMessageAndExitCodeTwo) {
    const char* bad[] = {"--headless --mode 100x100",
                         "--headless --seed x",
                         "--headless --frames -1",
                         "--headless --keys @/nonexistent/keys",
                         "--headless --keys 0:space",
                         "--headless --trace /nonexistent/dir/t",
                         "--headless --screenshot /nonexistent/dir/s.png"};
    for (const char* args : bad) {
        int status = 0;
        // Joining standard error to the captured output lets the line count below see both
        // streams, so a second message or a stray summary fails the test.
        const std::string out = run_binary(std::string(args) + " 2>&1", status);
        EXPECT_EQ(status, 2) << args;
        EXPECT_EQ(lines_of(out).size(), 1u) << args << ": " << out;
        EXPECT_EQ(out.rfind("quilvarendos: ", 0), 0u) << out;
    }
}

TEST(Headless, HelpAndVersion) {
    int status = 0;
    EXPECT_NE(run_binary("--help", status).find("--headless"), std::string::npos);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(run_binary("--version", status).rfind("quilvarendos ", 0), 0u);
    EXPECT_EQ(status, 0);
}

TEST(Trace, HasAHeaderThenOneLinePerFrameWithTheEndOnTheLast) {
    int status = 0;
    const std::string out =
        run_binary("S --headless --seed 5 --mode 640x200 --frames 300 --keys '250:right "
                   "250:space' --trace - 2>/dev/null",
                   status);
    EXPECT_EQ(status, 0);
    const auto lines = lines_of(out);
    // One header, one line for frame 0 after start-up, and one for each of the 300 frames: 302.
    ASSERT_EQ(lines.size(), 302u);
    EXPECT_EQ(lines[0],
              "{\"trace\": 1, \"width\": 640, \"height\": 200, \"seed\": 5, \"autopilot\": true, "
              "\"geometry\": {\"HARD_MAX_X\": 639, \"HARD_MAX_Y\": 199, \"X_Y_SCALE\": "
              "2.408291457286432, \"MIN_X\": 5, \"MAX_X\": 501, \"MIN_Y\": 2, \"MAX_Y\": 197, "
              "\"MID_X\": 248, \"MID_Y\": 97, \"MOVE_STEP_X\": 48, \"MOVE_STEP_Y\": 20}}");
    // The order matters: the loop below looks for each key from where the previous one was found,
    // so a reordered trace fails as well as one with a key left out.
    const char* state_keys[] = {"LEVEL",
                                "ENEMIES_REST",
                                "LIVES_REST",
                                "SCORE",
                                "SELF_GAMING",
                                "KEY1",
                                "KEY2",
                                "TARGET_X",
                                "TARGET_Y",
                                "TARGET_ANGLE",
                                "N",
                                "M",
                                "ANGLE_VAR1",
                                "ANGLE_VAR2",
                                "SPEED_VAR",
                                "CANNON_ANGLE",
                                "CANNON_A",
                                "CANNON_B",
                                "BULLETS_NUMBER",
                                "BULLETS",
                                "FIRE_POINTS_NUMBER",
                                "EXPLOSION_COUNTER",
                                "EXPLOSION_BOUND",
                                "EXPLOSION_WIPING",
                                "INIT_CENTER_FIRE",
                                "ALFA",
                                "EXPLOSION_CENTER_X",
                                "EXPLOSION_CENTER_Y",
                                "FIRE_POINTS",
                                "MARK",
                                "MARK_X",
                                "MARK_Y",
                                "MARK_STRING"};
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        ASSERT_EQ(l.rfind("{\"frame\": " + std::to_string(i - 1) + ", \"keys\": [", 0), 0u) << l;
        size_t pos = 0;
        for (const char* k : state_keys) {
            // The quotes and colon are part of the search, so "M" is not found inside "MARK" nor
            // "BULLETS" inside "BULLETS_NUMBER".
            const size_t at = l.find(std::string("\"") + k + "\": ", pos);
            ASSERT_NE(at, std::string::npos) << k << " in frame " << i - 1;
            pos = at;
        }
        EXPECT_NE(l.find("\"fb\": "), std::string::npos);
        const bool last = i + 1 == lines.size();
        // Both directions in one check: a null end on each line before the last, and none on the
        // last.
        EXPECT_EQ(l.find("\"end\": null}") != std::string::npos, !last) << i;
    }
    EXPECT_NE(lines.back().find("\"end\": \"frame_limit\"}"), std::string::npos);
    // Start-up draws the target's phases and factors; frame 250 got the keys.
    EXPECT_EQ(lines[1].find("\"keys\": [], \"random\": [[203, "), 13u);
    EXPECT_NE(lines[251].find("\"keys\": [0, 77, 32]"), std::string::npos);
    // The autopilot plays until the first of those keys is read.
    size_t first_off = 0;
    for (size_t i = 1; i < lines.size() && !first_off; ++i)
        if (lines[i].find("\"SELF_GAMING\": false") != std::string::npos) first_off = i;
    EXPECT_GE(first_off, 251u);
}

TEST(Trace, GoesToAFileWithTheSummaryStillOnStandardOutput) {
    const std::string path = temp_path("trace.jsonl");
    int status = 0;
    const std::string out = run_binary("S --headless --seed 5 --frames 20 --trace " + path, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.rfind("end=frame_limit frames=20", 0), 0u);
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    // The header and frames 0 to 20 make 22 lines; the summary is not among them.
    EXPECT_EQ(lines_of(ss.str()).size(), 22u);
    std::remove(path.c_str());
}

// For every palette: the trace is the same, and the screenshot keeps the
// screen's indices (their CRC is the trace's) with that palette as its table.
TEST(Trace, FramebufferCrcMatchesTheScreenshotInEveryPalette) {
    // Filled when the exact palette comes up, so exact has to be first in ALL_PALETTES: a palette
    // before it would be compared with an empty string.
    std::string exact_trace;
    for (const PaletteName palette : ALL_PALETTES) {
        const std::string word(palette_word(palette));
        SCOPED_TRACE(word);
        const std::string png_path = temp_path("shot-" + word + ".png");
        int status = 0;
        const std::string out = run_binary("S --headless --seed 8 --mode 640x200 --frames 400 "
                                           "--trace - --palette " +
                                               word + " --screenshot " + png_path + " 2>/dev/null",
                                           status);
        ASSERT_EQ(status, 0);
        if (palette == PaletteName::exact) exact_trace = out;
        EXPECT_EQ(out, exact_trace);
        const auto lines = lines_of(out);
        const std::string& last = lines.back();
        const size_t at = last.find("\"fb\": ");
        ASSERT_NE(at, std::string::npos);
        // The six characters skipped are the quoted key, its colon and the blank; stoul then stops
        // at the first character that is not a digit.
        const uint32_t fb = static_cast<uint32_t>(std::stoul(last.substr(at + 6)));

        // Read the PNG back: indexed, 640x200, and its indices give the same CRC.
        png_image image{};
        // libpng's simplified API needs the version set, and the other fields zero, before the
        // first call.
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, png_path.c_str())) << image.message;
        EXPECT_EQ(image.width, 640u);
        EXPECT_EQ(image.height, 200u);
        EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_COLORMAP);
        // The format is replaced only after the file's own format has been checked, and before the
        // two size macros, which depend on it. This one asks for one index byte per pixel and
        // three bytes per colour.
        image.format = PNG_FORMAT_RGB_COLORMAP;
        std::vector<uint8_t> indices(PNG_IMAGE_SIZE(image));
        std::vector<uint8_t> colormap(PNG_IMAGE_COLORMAP_SIZE(image));
        // A stride of 0 means rows packed without padding, so the CRC below runs over exactly 640
        // * 200 = 128000 bytes.
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, indices.data(), 0, colormap.data()));
        EXPECT_EQ(image.colormap_entries, 16u);
        // The colour map is the palette in order, so indices are the pixels.
        for (int i = 0; i < 16; ++i) {
            const uint32_t rgb = (uint32_t(colormap[3 * i]) << 16) | (colormap[3 * i + 1] << 8) |
                                 colormap[3 * i + 2];
            EXPECT_EQ(rgb, palette_rgb(palette)[static_cast<size_t>(i)]) << i;
        }
        // The CRC covers indices, not colours, which is why one value can hold for every palette.
        EXPECT_EQ(crc32_bytes(indices.data(), indices.size()), fb);
        std::remove(png_path.c_str());
    }
}

} // namespace
} // namespace qv
