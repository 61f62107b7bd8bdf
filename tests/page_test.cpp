// The shared pieces the browser page is built on, checked natively: its
// parameters, its keys, its pacing at the display's refresh, and the part of
// the picture it redraws after a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "driver/key_names.h"
#include "driver/options.h"
#include "driver/pacing.h"
#include "driver/real_text.h"
#include "driver/speeds.h"
#include "driver/view.h"
#include "test_support.h"

namespace qv {
namespace {

// --- parameters ------------------------------------------------------------------------------

TEST(PageQuery, ReadsTheParametersAsTheCommandLineDoes) {
    // An empty seed or frames means the query gave none, which differs from a given zero:
    // "?frames=10&frames=0" must yield a set 0, while "" must leave the optional empty, and
    // comparing the optionals tells the two apart. A named speed has no column of its own because
    // it lands in fps, as "?speed=slow" giving 8 shows. In "720%78348" the escape is an x, so the
    // mode read is 720x348.
    struct Case {
        const char* query;
        bool autopilot;
        int width, height;
        std::optional<uint32_t> seed;
        int fps;
        std::optional<uint64_t> frames;
    } cases[] = {
        {"", false, 640, 480, {}, DEFAULT_FPS, {}},
        {"?", false, 640, 480, {}, DEFAULT_FPS, {}},
        {"?S&mode=640x200&seed=5&fps=0&frames=300", true, 640, 200, 5u, 0, 300u},
        {"?autopilot=1&mode=1024x768", true, 1024, 768, {}, DEFAULT_FPS, {}},
        {"?S&autopilot=0", false, 640, 480, {}, DEFAULT_FPS, {}},
        {"?seed=4294967295&fps=1000", false, 640, 480, 4294967295u, 1000, {}},
        {"?other=x&&seed=3&=7&x", false, 640, 480, 3u, DEFAULT_FPS, {}}, // not ours: ignored
        {"?m%6fde=800x600", false, 800, 600, {}, DEFAULT_FPS, {}},       // names are decoded too
        {"?mode=720%78348", false, 720, 348, {}, DEFAULT_FPS, {}},
        // Repeats: the last one counts, as on the command line.
        {"?seed=1&seed=2", false, 640, 480, 2u, DEFAULT_FPS, {}},
        {"?mode=640x200&mode=640x350", false, 640, 350, {}, DEFAULT_FPS, {}},
        {"?autopilot=1&autopilot=0", false, 640, 480, {}, DEFAULT_FPS, {}},
        {"?frames=10&frames=0", false, 640, 480, {}, DEFAULT_FPS, 0u},
        // Named speeds, as --speed; an exact fps wins on either side.
        {"?speed=slow", false, 640, 480, {}, 8, {}},
        {"?speed=fast&fps=30", false, 640, 480, {}, 30, {}},
        {"?fps=30&speed=fast", false, 640, 480, {}, 30, {}},
    };
    for (const Case& c : cases) {
        const ParseResult r = parse_page_query(c.query);
        // A rejected query ends the test here, with the parser's own message, before its options
        // are compared.
        ASSERT_TRUE(r.ok) << c.query << ": " << r.error;
        const Options& o = r.options;
        EXPECT_EQ(o.autopilot, c.autopilot) << c.query;
        EXPECT_EQ(o.mode.width, c.width) << c.query;
        EXPECT_EQ(o.mode.height, c.height) << c.query;
        EXPECT_EQ(o.seed, c.seed) << c.query;
        EXPECT_EQ(o.fps, c.fps) << c.query;
        EXPECT_EQ(o.frames, c.frames) << c.query;
    }
}

// Each query must fail with the whole message word for word, so a change of wording in the parser
// has to be made here too. The list of modes comes from the test helper and is not typed out in
// the expected texts.
TEST(PageQuery, EveryValueIsCheckedAndGetsTheCommandLinesMessage) {
    const std::string modes = test::mode_list();
    // Over a million digits, used with and without a height after it. Both must end in the same
    // shortened message, so the length of the value decides how it is quoted, not whether it has
    // the form of a mode.
    const std::string long_mode(1300000, '6');
    // The escapes %00 and %0A are plain text in the query and become control characters only when
    // decoded. The message shows each as '?', and what follows the zero byte is still quoted:
    // "640x200%00junk" appears as "640x200?junk".
    struct Case {
        std::string query;
        std::string error; // exactly
    } cases[] = {
        {"?mode=640x200%00junk", "bad mode '640x200?junk': expected WIDTHxHEIGHT, one of " + modes},
        {"?mode=" + long_mode + "x480",
         "bad mode '" + std::string(61, '6') + "...': expected WIDTHxHEIGHT, one of " + modes},
        {"?mode=" + long_mode,
         "bad mode '" + std::string(61, '6') + "...': expected WIDTHxHEIGHT, one of " + modes},
        {"?mode=123x45",
         "unsupported mode 123x45: the game's 16-bit arithmetic holds for " + modes + " only"},
        {"?mode=", "mode needs a value, got an empty one"},
        {"?seed=-3", "bad seed '-3': expected a whole number from 0 to 4294967295"},
        // Quoted as the address has it, not as decoded ('+' is a blank there).
        {"?seed=+5", "bad seed '+5': expected a whole number from 0 to 4294967295"},
        {"?seed=%2B5", "bad seed '+5': expected a whole number from 0 to 4294967295"},
        {"?seed=4294967296", "bad seed '4294967296': expected a whole number from 0 to 4294967295"},
        {"?fps=1001", "bad frame rate '1001': expected a whole number from 0 (no pacing) to 1000"},
        {"?frames=ten", "bad frame count 'ten': expected a whole number from 0 up"},
        {"?autopilot=yes", "bad autopilot 'yes': expected 1 (on) or 0 (off)"},
        {"?S=2", "bad value for S: '2': write just ?S"},
        {"?palette=grey", "bad palette 'grey': expected exact, protanopia, deuteranopia, "
                          "tritanopia or high-contrast"},
        {"?S=" + std::string(100, 'x'),
         "bad value for S: '" + std::string(61, 'x') + "...': write just ?S"},
        // A repeat is checked whichever comes first.
        {"?seed=1&seed=x", "bad seed 'x': expected a whole number from 0 to 4294967295"},
        {"?seed=x&seed=1", "bad seed 'x': expected a whole number from 0 to 4294967295"},
        {"?mode=640x200&mode=640x200%0A",
         "bad mode '640x200?': expected WIDTHxHEIGHT, one of " + modes},
    };
    for (const Case& c : cases) {
        const ParseResult r = parse_page_query(c.query);
        // Only the first 80 characters go into a failure's output, as some of these queries run to
        // more than a million.
        EXPECT_FALSE(r.ok) << c.query.substr(0, 80);
        EXPECT_EQ(r.error, c.error) << c.query.substr(0, 80);
    }
}

// The limit is 64 characters on the page: a longer value is cut to its first 61 and three dots,
// which makes 64 again. The command line has no such cut, so the same huge seed must come back in
// full there.
TEST(PageQuery, OnlyThePageQuotesALongValueByItsStart) {
    const std::string huge(100000, '7');
    EXPECT_EQ(parse_page_query("?seed=" + huge).error,
              "bad seed '" + std::string(61, '7') +
                  "...': expected a whole number from 0 to 4294967295");
    // Exactly at the limit, and still far above the highest frame rate, so it is refused but not
    // shortened.
    const std::string edge(64, '7'); // short enough to quote whole
    EXPECT_EQ(parse_page_query("?fps=" + edge).error,
              "bad frame rate '" + edge + "': expected a whole number from 0 (no pacing) to 1000");
    // The command line shows what was typed.
    EXPECT_EQ(parse_command_line({"--seed", huge}).error,
              "bad seed '" + huge + "': expected a whole number from 0 to 4294967295");
}

// --- keys -------------------------------------------------------------------------------------

TEST(PageKeys, TheBrowsersKeyNamesBecomePcKeystrokes) {
    // An empty k means the key must give no keystroke at all. Names must match exactly: "F10" is a
    // key, but "F01", "F0" and "arrowleft" are not, and a single character counts only if it is
    // ASCII.
    struct Case {
        const char* key;
        std::optional<Keystroke> k;
    } cases[] = {
        {"ArrowLeft", extended_key(pc::SCAN_LEFT)},
        {"ArrowRight", extended_key(pc::SCAN_RIGHT)},
        {"ArrowUp", extended_key(pc::SCAN_UP)},
        {"ArrowDown", extended_key(pc::SCAN_DOWN)},
        {" ", plain_key(pc::SPACE)},
        {"Escape", plain_key(pc::ESCAPE)},
        {"Enter", plain_key(pc::ENTER)},
        {"Tab", plain_key(pc::TAB)},
        {"F1", extended_key(pc::SCAN_F1)},
        {"F10", extended_key(pc::SCAN_F10)},
        {"a", plain_key('a')},
        {"~", plain_key('~')},
        {"F11", {}},
        {"F0", {}},
        {"F01", {}},
        {"Shift", {}},
        {"Unidentified", {}},
        {"", {}},
        {"\xc3\xa9", {}}, // a letter outside ASCII
        {"arrowleft", {}},
    };
    for (const Case& c : cases) {
        const std::optional<Keystroke> k = keystroke_for_page_key(c.key);
        // Both sides must agree on having a value before either is dereferenced below; a mismatch
        // stops the test here.
        ASSERT_EQ(k.has_value(), c.k.has_value()) << c.key;
        if (k) {
            EXPECT_TRUE(*k == *c.k) << c.key;
        }
    }
}

// --- pacing -----------------------------------------------------------------------------------

// The page can only run frames when the display refreshes: at 1000 frames a
// second and 60 refreshes a second every refresh is 16 frames late, far past
// the desktop's 4 frames, so the page allows 4 refreshes instead.
TEST(PagePacing, RatesAboveTheRefreshKeepTimeWithALargerAllowance) {
    // An allowance of 66667 microseconds is four refreshes at 60 a second (4 x 16666.7). The two
    // rows at 1000 fps differ only in that: with the clock's own allowance each refresh is too
    // late and yields one frame, 60 in all, while with the larger one the frames missed between
    // refreshes are made up.
    struct Case {
        int fps;
        uint64_t allowance_us; // 0: the clock's own
        int frames_in_a_second;
    } cases[] = {
        {60, 0, 60},         {25, 0, 25},     {1000, 0, 60}, // only one frame a refresh
        {1000, 66667, 1000}, {60, 66667, 60},
    };
    for (const Case& c : cases) {
        // A million ticks a second makes one tick a microsecond, so the allowance and the times
        // below can be used as ticks without conversion.
        FrameClock clock = make_frame_clock(1000000, c.fps, 0);
        // The allowance is only ever raised, so a row with 0 keeps the value the clock was made
        // with.
        if (c.allowance_us > clock.max_late_ticks) clock.max_late_ticks = c.allowance_us;
        // The frame due at time 0 is run before counting starts, so the loop below counts only
        // those that follow it.
        ASSERT_TRUE(frame_decision(clock, 0).run);
        int frames = 0; // in the second after the first
        // Each refresh runs frames until the clock says none is due, about 16 or 17 of them at
        // 1000 fps with the larger allowance. The time is multiplied before it is divided, so
        // rounding does not add up and refresh 60 falls on exactly 1000000.
        for (uint64_t refresh = 1; refresh <= 60; ++refresh)
            while (frame_decision(clock, refresh * 1000000 / 60).run)
                ++frames;
        // One frame either way is allowed, since a frame due right at the end of the second may
        // fall on either side of it.
        EXPECT_NEAR(frames, c.frames_in_a_second, 1) << c.fps << " fps, " << c.allowance_us;
    }
    // A stall longer than the allowance still starts a new schedule.
    FrameClock clock = make_frame_clock(1000000, 1000, 0);
    // The next call jumps to five seconds, far past this allowance. The clock must then run a
    // single frame and go on from there, rather than run the thousands that were missed.
    clock.max_late_ticks = 66667;
    ASSERT_TRUE(frame_decision(clock, 0).run);
    int frames = 0;
    while (frame_decision(clock, 5000000).run)
        ++frames;
    EXPECT_EQ(frames, 1);
}

// --- the picture's redrawn part -----------------------------------------------------------------

TEST(ChangedBands, GroupTheChangedRowsEachWithItsColumns) {
    const Size s = {16, 24};
    // Two changed rows share a band when fewer than join_rows unchanged rows lie between them.
    // With 10, rows 0 and 10 (9 between) join, but rows 10 and 21 (10 between) do not. When
    // max_bands is reached, the last band grows instead: changes at (6, 10) and (7, 20) give
    // columns 6 to 7 and rows 10 to 20, hence {6, 10, 2, 11}. With no bands allowed the result is
    // 0, even though pixels changed.
    struct Case {
        std::vector<std::pair<int, int>> changes; // (x, y)
        int join_rows, max_bands;
        std::vector<Rect> bands;
    } cases[] = {
        {{}, 2, 4, {}},
        {{{0, 0}}, 2, 4, {{0, 0, 1, 1}}},
        {{{15, 23}}, 2, 4, {{15, 23, 1, 1}}},
        {{{3, 2}, {9, 5}}, 2, 4, {{3, 2, 1, 1}, {9, 5, 1, 1}}}, // 2 unchanged rows between
        {{{3, 2}, {9, 4}}, 2, 4, {{3, 2, 7, 3}}},               // 1 between: one band
        {{{9, 2}, {3, 4}}, 2, 4, {{3, 2, 7, 3}}},               // left edge on a later row
        {{{0, 4}, {15, 4}}, 2, 4, {{0, 4, 16, 1}}},
        {{{5, 0}, {6, 10}, {7, 20}}, 2, 4, {{5, 0, 1, 1}, {6, 10, 1, 1}, {7, 20, 1, 1}}},
        {{{5, 0}, {6, 10}, {7, 20}},
         2,
         2,
         {{5, 0, 1, 1}, {6, 10, 2, 11}}},                     // the rest joins the last
        {{{5, 0}, {6, 10}, {7, 20}}, 10, 4, {{5, 0, 3, 21}}}, // 9 unchanged rows apart
        {{{5, 0}, {6, 10}, {7, 21}}, 10, 4, {{5, 0, 2, 11}, {7, 21, 1, 1}}},
        {{{5, 0}, {6, 10}}, 2, 0, {}},
    };
    for (const Case& c : cases) {
        // The two screens start out equal, so the pixels listed in the case are the only
        // differences to be found.
        std::vector<uint8_t> a(s.w * s.h, 1), b = a;
        for (auto [x, y] : c.changes)
            b[y * s.w + x] = 2;
        // Room for the largest max_bands in the table; a case that allows more needs a larger
        // array.
        Rect got[4];
        const int n = changed_bands(a.data(), b.data(), s, c.join_rows, got, c.max_bands);
        ASSERT_EQ(n, static_cast<int>(c.bands.size())) << c.changes.size() << " changes";
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(got[i].x, c.bands[i].x) << i;
            EXPECT_EQ(got[i].y, c.bands[i].y) << i;
            EXPECT_EQ(got[i].w, c.bands[i].w) << i;
            EXPECT_EQ(got[i].h, c.bands[i].h) << i;
        }
    }
}

// A plain bilinear filter (pixel centres, no mipmaps), as the page's canvas
// draws the enlarged screen into the picture.
std::vector<double> filtered(const std::vector<uint8_t>& screen, Size s, Size f, Size pic) {
    // The size of the screen after each pixel has been repeated f.w times across and f.h times
    // down. That enlarged screen is never stored; the lambda below works out its pixels from the
    // original.
    const int bw = s.w * f.w, bh = s.h * f.h;
    // Takes a position in the enlarged screen and divides it back to the source pixel. The clamp
    // repeats the border and keeps the index in range: where enlarged screen and picture have the
    // same width, the last column asks for u0 + 1 == bw, one past the end.
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, bw - 1);
        y = std::clamp(y, 0, bh - 1);
        return static_cast<double>(screen[(y / f.h) * s.w + x / f.w]);
    };
    std::vector<double> out(static_cast<size_t>(pic.w) * pic.h);
    for (int y = 0; y < pic.h; ++y)
        for (int x = 0; x < pic.w; ++x) {
            // Maps the centre of an output pixel into the enlarged screen. With 128 enlarged
            // columns and 80 in the picture, x = 1 gives u = 1.5 * 128 / 80 - 0.5 = 1.9, so the
            // result is a tenth of column 1 and nine tenths of column 2.
            const double u = (x + 0.5) * bw / pic.w - 0.5, v = (y + 0.5) * bh / pic.h - 0.5;
            // Floor, not a plain cast, keeps the fractions from 0 up to 1 even for a position
            // below zero.
            const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
            const double fu = u - u0, fv = v - v0;
            out[y * pic.w + x] = (at(u0, v0) * (1 - fu) + at(u0 + 1, v0) * fu) * (1 - fv) +
                                 (at(u0, v0 + 1) * (1 - fu) + at(u0 + 1, v0 + 1) * fu) * fv;
        }
    return out;
}

// Changes a small block of a random screen, filters the screen before and after, and requires each
// output pixel that differs to lie in the rectangle shown_rect gives. A rectangle that is too
// small would leave old pixels on the display.
TEST(ShownRect, HoldsEveryOutputPixelAChangeReaches) {
    struct Case {
        Size screen, picture;
    } cases[] = {
        {{64, 48}, {80, 60}},  // 2x nearest, then 0.625
        {{64, 20}, {80, 60}},  // 2x and 3x: 0.625 across, exact down
        {{72, 35}, {77, 58}},  // odd sizes
        {{64, 48}, {128, 96}}, // whole factors: no filtering step
        {{64, 48}, {64, 48}},
    };
    // The fixed seed repeats the same screens and blocks on each run, so a failure can be
    // reproduced.
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        const Size f = prescale_factors(c.screen, c.picture);
        // The picture sits away from the origin, so a result that leaves out its offset fails the
        // checks below.
        const Rect pic = {5, 3, c.picture.w, c.picture.h};
        for (int trial = 0; trial < 40; ++trial) {
            std::vector<uint8_t> a(static_cast<size_t>(c.screen.w) * c.screen.h);
            for (uint8_t& p : a)
                p = static_cast<uint8_t>(rng() % 16);
            std::vector<uint8_t> b = a;
            const int x = static_cast<int>(rng() % c.screen.w);
            const int y = static_cast<int>(rng() % c.screen.h);
            const int w = 1 + static_cast<int>(rng() % 4), h = 1 + static_cast<int>(rng() % 4);
            // The block is cut off at the screen's edges. Old values are 0 to 15 and new ones 16
            // more, so each pixel in the block really changes, and as all of them rise the filter
            // cannot blend the differences away.
            for (int yy = y; yy < std::min(y + h, c.screen.h); ++yy)
                for (int xx = x; xx < std::min(x + w, c.screen.w); ++xx)
                    b[yy * c.screen.w + xx] = static_cast<uint8_t>(16 + a[yy * c.screen.w + xx]);
            Rect changed;
            // Joining across the full screen height with one band allowed gives a single rectangle
            // around the whole change. The count must be 1, as the block holds at least one pixel.
            ASSERT_EQ(changed_bands(a.data(), b.data(), c.screen, c.screen.h, &changed, 1), 1);
            const Rect shown = shown_rect(changed, c.screen, f, pic);
            const std::vector<double> before = filtered(a, c.screen, f, c.picture);
            const std::vector<double> after = filtered(b, c.screen, f, c.picture);
            for (int py = 0; py < c.picture.h; ++py)
                for (int px = 0; px < c.picture.w; ++px) {
                    // Exact comparison of doubles is right here: where no source pixel changed,
                    // both runs do the same arithmetic on the same numbers.
                    if (before[py * c.picture.w + px] == after[py * c.picture.w + px]) continue;
                    const int ox = pic.x + px, oy = pic.y + py;
                    ASSERT_TRUE(ox >= shown.x && ox < shown.x + shown.w && oy >= shown.y &&
                                oy < shown.y + shown.h)
                        << c.screen.w << "x" << c.screen.h << " into " << c.picture.w << "x"
                        << c.picture.h << ": output (" << px << ", " << py << ") changed";
                }
            // Within the picture, and not the whole of it for a small change.
            EXPECT_GE(shown.x, pic.x);
            EXPECT_GE(shown.y, pic.y);
            EXPECT_LE(shown.x + shown.w, pic.x + pic.w);
            EXPECT_LE(shown.y + shown.h, pic.y + pic.h);
            // Without this bound, returning the whole picture would pass everything above. The
            // block is at most 4 by 4 source pixels, so even with a margin for the filter its
            // share of the picture stays well under a quarter.
            EXPECT_LT(static_cast<long>(shown.w) * shown.h, static_cast<long>(pic.w) * pic.h / 4);
        }
    }
    // An empty change must stay empty and not grow into a strip through the filter's margin.
    EXPECT_EQ(shown_rect({}, {64, 48}, {2, 2}, {0, 0, 80, 60}).w, 0);
}

// --- reals as text ------------------------------------------------------------------------------

// The WebAssembly build's library has no std::to_chars for doubles; its
// stand-in must write every real as the native trace does.
TEST(RealText, ThePortableTextIsToCharssText) {
    // Edge cases picked by hand: both zeros, the smallest and largest finite doubles, sizes where
    // the text may switch between plain and exponent form, and 9007199254740993, which no double
    // holds and which is rounded to its neighbour.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.5,
                                  0.1,
                                  1e-5,
                                  123456.0,
                                  1e21,
                                  1e22,
                                  0.0001,
                                  5e-324,
                                  1.7976931348623157e308,
                                  9007199254740993.0,
                                  std::ldexp(1.0, 89),
                                  std::ldexp(1.0, -24),
                                  2.0 / 3.0};
    for (int e = -1074; e <= 1023; ++e)
        values.push_back(std::ldexp(1.0, e)); // just above a power of two the spacing changes
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> game_range(-5000, 5000);
    // Three kinds of value a round: random bits, which reach all exponents, a real in the range
    // set above, and one rounded to hundredths, whose text is short. Infinities and NaNs among the
    // random bits are dropped.
    for (int i = 0; i < 40000; ++i) {
        const uint64_t bits = rng();
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
        values.push_back(game_range(rng));
        values.push_back(std::round(game_range(rng) * 100) / 100);
    }
    for (double v : values) {
        char buf[64];
        // Without a format or precision, to_chars writes the shortest text that reads back as the
        // same double. It adds no terminating zero, so the string compared below ends at r.ptr.
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        // A fresh string for each value, because the function under test appends to what it is
        // given.
        std::string got;
        append_real_portable(got, v);
        ASSERT_EQ(got, std::string(buf, r.ptr));
    }
}

} // namespace
} // namespace qv
