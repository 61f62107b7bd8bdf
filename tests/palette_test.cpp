// The palettes, measured: how far apart the colours the game draws different
// things in are, as viewers with each kind of dichromacy see them. Colour
// vision is simulated after Machado, Oliveira and Fernandes (2009) at
// severity 1, in linear RGB; differences are CIEDE2000 (Sharma, Wu and
// Dalal, 2005). The table this prints is the one in the README.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>

#include "driver/options.h"
#include "driver/palettes.h"
#include "game/world.h"
#include "platform/web/web_page.h"

extern "C" {
// The page's C entry points, declared by hand for the last test, which calls them in this order.
// With C linkage the linker compares names and not parameter types, so a changed signature has to
// be changed here as well.
int qv_open(const char* query, int length);
int qv_start(uint32_t fallback_seed);
int qv_layout(int width, int height);
const uint32_t* qv_rgba();
}

namespace qv {
namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

enum class Vision { normal, protanopia, deuteranopia, tritanopia };
// The order here is the order of the columns in the printed table. A vision added to the enum but
// not to this list would be left out of both the table and the high contrast measure.
constexpr Vision VISIONS[] = {Vision::normal, Vision::protanopia, Vision::deuteranopia,
                              Vision::tritanopia};
const char* vision_word(Vision v) {
    switch (v) {
    case Vision::normal:
        return "normal vision";
    case Vision::protanopia:
        return "protanopia";
    case Vision::deuteranopia:
        return "deuteranopia";
    case Vision::tritanopia:
        return "tritanopia";
    }
    // Reached only by a value outside the enum, as the four named ones return above.
    return "";
}

// Gives the matrix applied to linear red, green and blue, one row for each output channel. The
// rows sum to 1 within rounding (0.152286 + 1.052583 - 0.204868 = 1.000001), so greys stay grey in
// each simulation, and normal vision gets the identity.
Mat3 machado(Vision v) {
    switch (v) {
    case Vision::protanopia:
        return {{{0.152286, 1.052583, -0.204868},
                 {0.114503, 0.786281, 0.099216},
                 {-0.003882, -0.048116, 1.051998}}};
    case Vision::deuteranopia:
        return {{{0.367322, 0.860646, -0.227968},
                 {0.280085, 0.672501, 0.047413},
                 {-0.011820, 0.042940, 0.968881}}};
    case Vision::tritanopia:
        return {{{1.255528, -0.076749, -0.178779},
                 {-0.078411, 0.930809, 0.147602},
                 {0.004733, 0.691367, 0.303900}}};
    case Vision::normal:
        break;
    }
    return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

// Undoes the sRGB curve, because the matrices mix amounts of light and not stored bytes. Bytes 0
// to 10 take the straight part (10 / 255 = 0.0392), 11 and up the power; 255 gives 1.
double linear(uint32_t byte) {
    const double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIELAB (D65) of an sRGB colour as seen with `v`.
Vec3 lab_seen(uint32_t rgb, Vision v) {
    // The palette entry is packed as 0xRRGGBB.
    const Vec3 lin = {linear((rgb >> 16) & 0xFF), linear((rgb >> 8) & 0xFF), linear(rgb & 0xFF)};
    const Mat3 m = machado(v);
    Vec3 s{};
    // The clamp matters for strong colours, since the rows hold negative terms and terms above 1.
    // Pure green under protanopia gives red 1.052583 and blue -0.048116, which become 1 and 0, the
    // range a screen can show.
    for (size_t i = 0; i < 3; ++i)
        s[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
    // Dividing by the white point makes white come out as x = y = z = 1, so L is 100 and a and b
    // are about 0. The y row already sums to 1 and needs no division.
    const double x = (0.4124564 * s[0] + 0.3575761 * s[1] + 0.1804375 * s[2]) / 0.95047;
    const double y = 0.2126729 * s[0] + 0.7151522 * s[1] + 0.0721750 * s[2];
    const double z = (0.0193339 * s[0] + 0.1191920 * s[1] + 0.9503041 * s[2]) / 1.08883;
    const auto f = [](double t) {
        constexpr double d = 6.0 / 29.0;
        // Below about 0.008856 a straight line takes over from the cube root, whose slope grows
        // without bound near 0. Black gives 4/29 here, and 116 * 4/29 - 16 makes its L exactly 0.
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double degrees(double r) {
    return r * 180.0 / std::numbers::pi;
}
double radians(double d) {
    return d * std::numbers::pi / 180.0;
}

// Works on L, a, b triples: it corrects a, turns both colours into chroma and hue, then weighs the
// lightness, chroma and hue differences by where the pair lies. The order of the two colours does
// not change the result.
double ciede2000(const Vec3& one, const Vec3& two) {
    const auto [l1, a1, b1] = one;
    const auto [l2, a2, b2] = two;
    const double c_mean = (std::hypot(a1, b1) + std::hypot(a2, b2)) / 2;
    const double c7 = std::pow(c_mean, 7);
    // Stretches the a axis for dull colours: g is 0.5 at zero mean chroma, about 0.146 at 25, and
    // falls towards 0 for vivid ones. Both colours share one g, taken from their mean chroma
    // before the correction.
    const double g = 0.5 * (1 - std::sqrt(c7 / (c7 + std::pow(25.0, 7))));
    const double a1p = (1 + g) * a1, a2p = (1 + g) * a2;
    const double c1p = std::hypot(a1p, b1), c2p = std::hypot(a2p, b2);
    // Hue in degrees, from 0 up to 360. A colour with no chroma has no hue and counts as 0, which
    // the mean below relies on.
    const auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        const double h = degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1p = hue(b1, a1p), h2p = hue(b2, a2p);
    // True when either colour has no chroma. The hue difference is then 0, and the mean hue stays
    // the plain sum, which is the other colour's hue because the grey one adds 0.
    const bool grey = c1p * c2p == 0;
    double dh = grey ? 0 : h2p - h1p;
    // Takes the short way round the circle: from hue 350 to hue 10 the raw difference is -340, and
    // adding 360 makes it 20.
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
    const double dl = l2 - l1, dc = c2p - c1p;
    // Turns the angle into a distance comparable with dl and dc, so the same angle counts for less
    // between dull colours than between vivid ones.
    const double dhh = 2 * std::sqrt(c1p * c2p) * std::sin(radians(dh / 2));
    const double l_mean = (l1 + l2) / 2, cp_mean = (c1p + c2p) / 2;
    double h_mean = h1p + h2p;
    if (!grey) {
        // Hues more than half a circle apart are averaged across 0. For 340 and 10 the sum is 350,
        // giving 355; for 350 and 20 it is 370, giving 5. A plain half would land on the opposite
        // side of the circle.
        if (std::fabs(h1p - h2p) <= 180)
            h_mean /= 2;
        else
            h_mean = h_mean < 360 ? (h_mean + 360) / 2 : (h_mean - 360) / 2;
    }
    const double t =
        1 - 0.17 * std::cos(radians(h_mean - 30)) + 0.24 * std::cos(radians(2 * h_mean)) +
        0.32 * std::cos(radians(3 * h_mean + 6)) - 0.20 * std::cos(radians(4 * h_mean - 63));
    // A bell around hue 275, 30 at its peak and near 0 far from it. It confines the cross term rt
    // to the blues, and rc keeps that term small at low chroma.
    const double theta = 30 * std::exp(-std::pow((h_mean - 275) / 25, 2));
    const double cp7 = std::pow(cp_mean, 7);
    const double rc = 2 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7)));
    // The divisor is 1 at lightness 50 and about 1.75 at 0 or 100, so equal steps of L count the
    // most in the middle of the range.
    const double sl =
        1 + 0.015 * (l_mean - 50) * (l_mean - 50) / std::sqrt(20 + (l_mean - 50) * (l_mean - 50));
    const double sc = 1 + 0.045 * cp_mean, sh = 1 + 0.015 * cp_mean * t;
    const double rt = -std::sin(radians(2 * theta)) * rc;
    // The last term can be negative, because rt is at or below 0 around blue: there a chroma and a
    // hue difference of the same sign partly cancel.
    return std::sqrt(std::pow(dl / sl, 2) + std::pow(dc / sc, 2) + std::pow(dhh / sh, 2) +
                     rt * (dc / sc) * (dhh / sh));
}

TEST(Ciede2000, GivesThePublishedDifferences) {
    // Pairs from Sharma, Wu and Dalal's test data, with their differences.
    struct Case {
        // Given as L, a, b. Among the pairs are a grey one, {50, 0, 0}, and one with hues almost
        // exactly opposite, {50, 2.49, -0.001} and {50, -2.49, 0.0011}, which exercise the special
        // cases for hue.
        Vec3 one, two;
        double difference;
    } cases[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0011}, 7.2195},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
        {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Case& c : cases) {
        // Half a unit of the fourth decimal, the precision the expected values are written in. The
        // swapped call that follows checks symmetry, which a slip in the signs of the hue wrap
        // could break.
        EXPECT_NEAR(ciede2000(c.one, c.two), c.difference, 5e-5);
        EXPECT_NEAR(ciede2000(c.two, c.one), c.difference, 5e-5);
    }
}

// The indices the game draws in and what it draws in each.
struct Use {
    uint8_t index;
    const char* things;
};
// Lists an index once even when two things share it. Positions in this array are what Worst stores
// and the table turns back into words, so the order may change but callers must index the same
// list.
std::array<Use, 9> uses() {
    // The indices come from a freshly made World and not from copies, so a colour changed in the
    // game is measured without editing this list.
    const World w;
    return {{{w.BACKGROUND_COLOR, "background"},
             {w.BULLET_COLOR, "bullets"},
             {w.TARGET_COLOR, "target"},
             {w.FIRE_POINT_COLOR, "explosions, lives"},
             {w.GARBAGGE_COLOR, "debris"},
             {w.LEVEL_STRING_COLOR, "level"},
             {w.ENEMIES_STRING_COLOR, "targets left"},
             {w.CANNON_COLOR, "cannon, score"},
             {WHITE, "frame, labels, award"}}};
}

TEST(Palettes, TheUsesCoverEveryColourTheGameDrawsIn) {
    const World w;
    // These three equalities justify the shared entries in uses(). If one of the colours moved to
    // an index of its own, it would go unmeasured, and this test fails first.
    EXPECT_EQ(w.SCORE_STRING_COLOR, w.CANNON_COLOR);
    EXPECT_EQ(w.LIVES_STRING_COLOR, w.FIRE_POINT_COLOR);
    EXPECT_EQ(w.MARK_COLOR, WHITE); // the frame and labels are drawn in the device's default
    const auto u = uses();
    // Two entries with one index would have difference 0 and drag each palette's worst pair down
    // to 0.
    for (size_t i = 0; i < u.size(); ++i)
        for (size_t j = i + 1; j < u.size(); ++j)
            EXPECT_NE(u[i].index, u[j].index);
}

struct Worst {
    // Larger than any difference between two colours, so the first pair measured replaces it.
    double difference = 1e9;
    size_t one = 0, two = 0; // places in uses()
};

// The smallest difference between two colours drawn for different things.
// The level and the number of targets left are both panel values, each in
// its own labelled box: they are the one pair not counted.
Worst worst_pair(const PaletteRgb& palette, Vision v) {
    const auto u = uses();
    const World w;
    Worst worst;
    for (size_t i = 0; i < u.size(); ++i)
        for (size_t j = i + 1; j < u.size(); ++j) {
            // Tested both ways round, so that the result does not depend on which of the two comes
            // first in uses().
            const bool both_panel_values =
                (u[i].index == w.LEVEL_STRING_COLOR && u[j].index == w.ENEMIES_STRING_COLOR) ||
                (u[j].index == w.LEVEL_STRING_COLOR && u[i].index == w.ENEMIES_STRING_COLOR);
            if (both_panel_values) continue;
            const double d =
                ciede2000(lab_seen(palette[u[i].index], v), lab_seen(palette[u[j].index], v));
            // Strictly less, so on a tie the earlier pair stays and the words in the table do not
            // change from run to run.
            if (d < worst.difference) worst = {d, i, j};
        }
    return worst;
}

// What a palette is for: one kind of colour vision, or (high contrast)
// every viewer at once, measured by the worst pair any of them sees.
struct Aim {
    std::optional<Vision> vision; // empty: every vision
    std::string word() const { return vision ? vision_word(*vision) : "every vision"; }
};

// The exact palette is aimed at normal vision, so its own row compares it with itself and reads
// 1.0 times.
Aim aim(PaletteName p) {
    switch (p) {
    case PaletteName::protanopia:
        return {Vision::protanopia};
    case PaletteName::deuteranopia:
        return {Vision::deuteranopia};
    case PaletteName::tritanopia:
        return {Vision::tritanopia};
    case PaletteName::high_contrast:
        return {std::nullopt};
    case PaletteName::exact:
        break;
    }
    return {Vision::normal};
}

// With no single vision set, the result is the minimum over all four, so a palette cannot make up
// for one poor vision with a good one.
double worst_for(const PaletteRgb& palette, const Aim& a) {
    if (a.vision) return worst_pair(palette, *a.vision).difference;
    double worst = 1e9;
    for (Vision v : VISIONS)
        worst = std::min(worst, worst_pair(palette, v).difference);
    return worst;
}

// One decimal keeps the README comparison free of the tiny differences in floating point between
// machines, unless a value sits right at a rounding edge.
std::string fixed1(double v) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(1);
    s << v;
    return s.str();
}

std::string measured_table() {
    const auto u = uses();
    std::string t = "| palette |";
    for (Vision v : VISIONS)
        t += std::string(" ") + vision_word(v) + " |";
    t += " what it is for, against exact |\n|---|";
    // One more than the visions, for the closing column; the palette column already has its rule,
    // so there are six in all.
    for (size_t i = 0; i <= std::size(VISIONS); ++i)
        t += "---|";
    t += "\n";
    for (PaletteName p : ALL_PALETTES) {
        t += "| " + std::string(palette_word(p)) + " |";
        for (Vision v : VISIONS) {
            const Worst w = worst_pair(palette_rgb(p), v);
            t += " " + fixed1(w.difference) + " (" + u[w.one].things + " / " + u[w.two].things +
                 ") |";
        }
        const Aim a = aim(p);
        // The exact palette is measured by the same aim as the row's palette. The ratio therefore
        // says what a viewer gains by switching, not how the palette does across different kinds
        // of sight.
        const double ratio =
            worst_for(palette_rgb(p), a) / worst_for(palette_rgb(PaletteName::exact), a);
        t += " " + a.word() + ": " + fixed1(ratio) + " times |\n";
    }
    return t;
}

TEST(Palettes, EachWidensTheWorstPairForWhatItIsFor) {
    // Deuteranopia, tritanopia and high contrast (every vision at once)
    // double the exact palette's worst pair. Under protanopia nine colours
    // fall onto lightness and blue-yellow alone, and no search found a
    // palette beyond about 1.6 times (docs/ACCESS.md): this is the widest
    // found with the background black and the frame white.
    const struct {
        PaletteName palette;
        double at_least;
    } cases[] = {{PaletteName::protanopia, 1.5},
                 {PaletteName::deuteranopia, 2.0},
                 {PaletteName::tritanopia, 2.0},
                 {PaletteName::high_contrast, 2.0}};
    for (const auto& c : cases) {
        const Aim a = aim(c.palette);
        // The bound is a multiple of the exact palette's result, so changing the exact colours
        // moves the bar for the other four.
        EXPECT_GE(worst_for(palette_rgb(c.palette), a),
                  c.at_least * worst_for(palette_rgb(PaletteName::exact), a))
            << palette_word(c.palette);
    }
    // High contrast is also the widest for normal vision of the five.
    for (PaletteName p : ALL_PALETTES) {
        // Skipped because the comparison is strict and a palette is not wider than itself.
        if (p == PaletteName::high_contrast) continue;
        EXPECT_GT(worst_pair(palette_rgb(PaletteName::high_contrast), Vision::normal).difference,
                  worst_pair(palette_rgb(p), Vision::normal).difference)
            << palette_word(p);
    }
}

TEST(Palettes, TheTableInTheReadmeIsTheMeasuredOne) {
    std::ifstream f(std::string(QV_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(f) << "README.md";
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string doc = ss.str();
    // The marker includes its line end, so the text compared starts at the table's first
    // character. The end marker is looked for from here on, and both must be present.
    const std::string open = "<!-- palette table: tests/palette_test.cpp -->\n";
    const size_t from = doc.find(open);
    ASSERT_NE(from, std::string::npos);
    const size_t to = doc.find("<!-- end of palette table -->", from);
    ASSERT_NE(to, std::string::npos);
    const std::string table = measured_table();
    // Compared character for character, so changing a colour, a use's words or the rounding means
    // updating the README. A failure prints the whole table, ready to be put between the markers.
    EXPECT_EQ(doc.substr(from + open.size(), to - from - open.size()), table)
        << "the measured table:\n"
        << table;
}

TEST(Palettes, NamesRoundTripOnTheCommandLineAndThePage) {
    for (PaletteName p : ALL_PALETTES) {
        const std::string word(palette_word(p));
        EXPECT_EQ(palette_from_word(word), p);
        // The word has to survive three readers: the plain lookup, the command line and the page's
        // query. A palette known to one but not another fails here by name.
        const ParseResult cli = parse_command_line({"--palette", word});
        ASSERT_TRUE(cli.ok) << cli.error;
        EXPECT_EQ(cli.options.palette, p);
        const ParseResult page = parse_page_query("?palette=" + word);
        ASSERT_TRUE(page.ok) << page.error;
        EXPECT_EQ(page.options.palette, p);
    }
    // None given: the settings' palette, or exact.
    EXPECT_FALSE(parse_command_line({}).options.palette.has_value());
    EXPECT_EQ(palette_rgb(PaletteName::exact)[9], PALETTE_RGB[9]);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(palette_rgb(PaletteName::exact)[static_cast<size_t>(i)], PALETTE_RGB[i]);
}

TEST(Palettes, ThePagePaintsTheIndicesInItsPalette) {
    for (PaletteName p : ALL_PALETTES) {
        const std::string query = "?seed=4&frames=0&palette=" + std::string(palette_word(p));
        ASSERT_TRUE(qv_open(query.data(), static_cast<int>(query.size())));
        // The start result is a set of flags tested by bit, while the layout result must be
        // exactly PAGE_DRAW. Both come before the pixels are read.
        ASSERT_TRUE(qv_start(0) & PAGE_RUNNING);
        ASSERT_EQ(qv_layout(640, 480), PAGE_DRAW);
        const Device& dev = the_page().driver.game->dev;
        const uint32_t* rgba = qv_rgba();
        // Samples the screen in place of checking each pixel. A stride of 97, a prime, moves
        // through the columns from row to row unless the width is a multiple of it.
        for (size_t k = 0; k < dev.pixels.size(); k += 97) {
            const uint32_t c = palette_rgb(p)[dev.pixels[k]];
            // The palette holds 0xRRGGBB and the page wants red in the lowest byte with full alpha
            // on top: 0x112233 becomes 0xFF332211. On a little-endian machine that lies in memory
            // as red, green, blue, alpha.
            const uint32_t want = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | (c >> 16);
            ASSERT_EQ(rgba[k], want) << palette_word(p) << " at " << k;
        }
    }
}

} // namespace
} // namespace qv
