// Tests of our 8x8 font: coverage, the placeholder, cell layout, the shapes
// Hebrew and Latin readers rely on (descenders, lamed's mast), and digits
// that must survive being drawn bold.
#include "gfx/font8x8.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using qv::Glyph;
using qv::glyph_for;
using qv::glyph_pixels_for;
using qv::GlyphPixels;
using qv::has_glyph;

// Each final form comes directly before its ordinary form, as 0x8A for final kaf and 0x8B for kaf.
// The upper range in is_real_code ends at the same two bytes, so the two must change together.
constexpr uint8_t kAlef = 0x80, kBet = 0x81, kGimel = 0x82, kDalet = 0x83, kHe = 0x84, kVav = 0x85,
                  kZayin = 0x86, kHet = 0x87, kTet = 0x88, kYod = 0x89, kFinalKaf = 0x8A,
                  kKaf = 0x8B, kLamed = 0x8C, kFinalMem = 0x8D, kMem = 0x8E, kFinalNun = 0x8F,
                  kNun = 0x90, kSamekh = 0x91, kAyin = 0x92, kFinalPe = 0x93, kPe = 0x94,
                  kFinalTsadi = 0x95, kTsadi = 0x96, kQof = 0x97, kResh = 0x98, kShin = 0x99,
                  kTav = 0x9A;

// The ranges are closed: 0x20 to 0x7E holds 95 codes and 0x80 to 0x9A holds 27, 122 in all, with
// 0x7F left out between them.
bool is_real_code(int code) {
    return (code >= 0x20 && code <= 0x7E) || (code >= 0x80 && code <= 0x9A);
}

std::vector<uint8_t> real_codes() {
    std::vector<uint8_t> codes;
    // The counter is wider than the bytes it yields, because a uint8_t would wrap from 255 to 0
    // and never end the loop.
    for (int code = 0; code < 256; ++code)
        if (is_real_code(code)) codes.push_back(static_cast<uint8_t>(code));
    return codes;
}

std::string label(uint8_t code) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", code);
    return buf;
}

// Bit 7 of a row is the leftmost pixel: x = 0 tests 0x80 and x = 7 tests 0x01. Neither coordinate
// is checked, so both must lie in 0 to 7.
bool ink(const Glyph& g, int x, int y) {
    return (g[y] & (0x80u >> x)) != 0;
}

bool blank(const Glyph& g) {
    return g == Glyph{};
}

// The panel's bold: the glyph drawn a second time one pixel to the right.
Glyph bold(const Glyph& g) {
    Glyph out{};
    // Shifting right moves the ink one column over, and the OR keeps the original: 0x44 (.#...#..)
    // becomes 0x66 (.##..##.). Ink in column 7 gets no copy, because its bit is shifted out.
    for (int y = 0; y < 8; ++y)
        out[y] = static_cast<uint8_t>(g[y] | (g[y] >> 1));
    return out;
}

// Enclosed counters: areas of paper that cannot be reached from outside the
// cell by stepping up, down, left or right (ink touching diagonally closes).
int holes(const Glyph& g) {
    // The cell with a one-pixel margin of paper all round.
    std::array<std::array<int, 10>, 10> cell{}; // 0 paper, 1 ink, 2 visited
    // Offsetting the glyph by one leaves the margin clear, so paper that reaches an edge of the
    // glyph joins the margin and a single fill from the corner finds all of it.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            cell[y + 1][x + 1] = ink(g, x, y) ? 1 : 0;
    auto fill = [&cell](int sx, int sy) {
        std::vector<std::pair<int, int>> todo{{sx, sy}};
        // A cell is marked when pushed, not when popped, so none enters the list twice.
        cell[sy][sx] = 2;
        while (!todo.empty()) {
            auto [x, y] = todo.back();
            todo.pop_back();
            const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
            for (int i = 0; i < 4; ++i) {
                int nx = x + dx[i], ny = y + dy[i];
                // The bounds tests come before the lookup because a margin cell has neighbours
                // outside the array. Ink and visited cells are both non-zero, and both stop the
                // fill.
                if (nx < 0 || ny < 0 || nx > 9 || ny > 9 || cell[ny][nx] != 0) continue;
                cell[ny][nx] = 2;
                todo.push_back({nx, ny});
            }
        }
    };
    fill(0, 0);
    int count = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (cell[y][x] == 0) {
                // This paper was not reached from outside. Filling its whole area now keeps its
                // other pixels from being counted as further holes.
                ++count;
                fill(x, y);
            }
    return count;
}

// Draws the bytes left to right, one 8x8 cell each, as eight lines of text:
// '#' ink, '.' paper.
std::string render(const std::vector<uint8_t>& codes) {
    std::string art;
    for (int y = 0; y < 8; ++y) {
        for (uint8_t code : codes)
            for (int x = 0; x < 8; ++x)
                art += ink(glyph_for(code), x, y) ? '#' : '.';
        art += '\n';
    }
    return art;
}

// String iterators do not convert to uint8_t, so these braces pick the iterator-range constructor,
// not a two-element list.
std::vector<uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(Font8x8, PrintableCodesHaveGlyphsOfTheirOwn) {
    // 0x00 is outside both real ranges, so its glyph can stand for the placeholder here and in the
    // next test.
    const Glyph& placeholder = glyph_for(0x00);
    for (uint8_t code : real_codes()) {
        SCOPED_TRACE(label(code));
        EXPECT_TRUE(has_glyph(code));
        EXPECT_NE(glyph_for(code), placeholder);
        if (code == ' ')
            EXPECT_TRUE(blank(glyph_for(code)));
        else
            EXPECT_FALSE(blank(glyph_for(code)));
    }
}

TEST(Font8x8, EveryOtherByteShowsAVisiblePlaceholder) {
    const Glyph& placeholder = glyph_for(0x00);
    EXPECT_FALSE(blank(placeholder));
    for (int code = 0; code < 256; ++code) {
        if (is_real_code(code)) continue;
        SCOPED_TRACE(label(static_cast<uint8_t>(code)));
        EXPECT_FALSE(has_glyph(static_cast<uint8_t>(code)));
        EXPECT_EQ(glyph_for(static_cast<uint8_t>(code)), placeholder);
    }
}

// The lists OUTTEXTXY draws from hold exactly the lit bits, in drawing
// order, for every byte.
TEST(Font8x8, PixelListsAreTheLitBitsInDrawingOrder) {
    for (int code = 0; code < 256; ++code) {
        const Glyph& g = glyph_for(static_cast<uint8_t>(code));
        // The expected list is rebuilt from the row bytes. Each entry packs a position as row * 8
        // + col: row 2, column 3 is 19, and the last pixel is 63.
        std::vector<uint8_t> want;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (g[static_cast<size_t>(row)] & (0x80u >> col))
                    want.push_back(static_cast<uint8_t>(row * 8 + col));
        const GlyphPixels& got = glyph_pixels_for(static_cast<uint8_t>(code));
        ASSERT_EQ(std::vector<uint8_t>(got.at.begin(), got.at.begin() + got.count), want)
            << "code " << code;
    }
}

TEST(Font8x8, GlyphsArePairwiseDistinct) {
    const std::vector<uint8_t> codes = real_codes();
    // Starting j after i compares each pair once and no glyph with itself: 122 codes make 7381
    // pairs.
    for (size_t i = 0; i < codes.size(); ++i)
        for (size_t j = i + 1; j < codes.size(); ++j)
            EXPECT_NE(glyph_for(codes[i]), glyph_for(codes[j]))
                << label(codes[i]) << " and " << label(codes[j]) << " look the same";
}

// The placeholder is held to this too. render sets cells side by side with no gap, so column 7 is
// what keeps neighbouring glyphs apart.
TEST(Font8x8, RightmostColumnIsLeftBlankForSpacing) {
    for (int code = 0; code < 256; ++code) {
        const Glyph& g = glyph_for(static_cast<uint8_t>(code));
        for (int y = 0; y < 8; ++y)
            EXPECT_FALSE(ink(g, 7, y)) << label(static_cast<uint8_t>(code)) << " row " << y;
    }
}

// Where each kind of letter starts and ends vertically: capitals and digits
// stand on row 6, Latin descenders use row 7, Hebrew stands on row 5 with
// its final forms and qof descending, and only lamed rises to row 0.
TEST(Font8x8, LettersKeepToTheirLines) {
    struct Band {
        const char* what;
        std::vector<uint8_t> codes;
        int top;    // first row with ink
        int bottom; // last row with ink
    };
    // Together the bands list each capital, each lowercase letter, each digit and each of the 27
    // Hebrew codes once. Punctuation is not held to a band.
    const Band bands[] = {
        {"capitals", bytes("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 0, 6},
        {"digits", bytes("0123456789"), 0, 6},
        {"short lowercase", bytes("acemnorsuvwxz"), 2, 6},
        {"tall lowercase", bytes("bdfhiklt"), 0, 6},
        {"descending lowercase", bytes("gpqy"), 2, 7},
        {"lowercase j", bytes("j"), 0, 7},
        {"Hebrew letters on the line",
         {kAlef,     kBet, kGimel, kDalet,  kHe,   kVav, kZayin, kHet,  kTet,  kKaf,
          kFinalMem, kMem, kNun,   kSamekh, kAyin, kPe,  kTsadi, kResh, kShin, kTav},
         1,
         5},
        {"Hebrew letters reaching below the line",
         {kFinalKaf, kFinalNun, kFinalPe, kFinalTsadi, kQof},
         1,
         7},
        {"lamed rising above the line", {kLamed}, 0, 5},
        {"yod hanging from the top", {kYod}, 1, 3},
    };
    for (const Band& band : bands) {
        for (uint8_t code : band.codes) {
            const Glyph& g = glyph_for(code);
            // Top stays at -1 until the first inked row and bottom follows to the last one. Blank
            // rows between them are accepted; a glyph without ink leaves both at -1 and fails.
            int top = -1, bottom = -1;
            for (int y = 0; y < 8; ++y)
                if (g[y] != 0) {
                    if (top < 0) top = y;
                    bottom = y;
                }
            EXPECT_EQ(top, band.top) << band.what << ": " << label(code);
            EXPECT_EQ(bottom, band.bottom) << band.what << ": " << label(code);
        }
    }
}

TEST(Font8x8, DigitsStayReadableWhenDrawnBold) {
    // Counters each digit must keep, drawn plain and drawn bold.
    const int counters[10] = {1, 0, 0, 0, 0, 0, 1, 0, 2, 1};
    std::vector<Glyph> bold_digits;
    for (int d = 0; d < 10; ++d) {
        const uint8_t code = static_cast<uint8_t>('0' + d);
        const Glyph& g = glyph_for(code);
        SCOPED_TRACE(std::string("digit ") + static_cast<char>(code));
        // Bold copies column 6 into column 7, the spacing column, so plain digits have to keep
        // column 6 clear as well.
        for (int y = 0; y < 8; ++y)
            EXPECT_FALSE(ink(g, 6, y)) << "bold copy leaves the cell";
        EXPECT_EQ(holes(g), counters[d]);
        EXPECT_EQ(holes(bold(g)), counters[d]);
        bold_digits.push_back(bold(g));
    }
    // Digits that differ when plain could become equal once bold fills their gaps, so all 45 pairs
    // are compared again.
    for (int a = 0; a < 10; ++a)
        for (int b = a + 1; b < 10; ++b)
            EXPECT_NE(bold_digits[a], bold_digits[b]) << a << " and " << b << " drawn bold";
}

// The match is exact, so moving one pixel in a glyph used here fails it.
TEST(Font8x8, RendersWordsAsAsciiArt) {
    struct Word {
        const char* what;
        std::vector<uint8_t> codes;
        const char* art;
    };
    // clang-format off
    const Word words[] = {
        {"QUILVARENDOS", bytes("QUILVARENDOS"),
            "...##....#...#....###....#.......#...#....###....####....#####...#...#...###.......##.....###...\n"
            "..#..#...#...#.....#.....#.......#...#...#...#...#...#...#.......#...#...#..#.....#..#...#...#..\n"
            ".#....#..#...#.....#.....#.......#...#...#...#...#...#...#.......##..#...#...#...#....#..#......\n"
            ".#....#..#...#.....#.....#.......#...#...#####...####....####....#.#.#...#...#...#....#...###...\n"
            ".#..#.#..#...#.....#.....#........#.#....#...#...#.#.....#.......#..##...#...#...#....#......#..\n"
            "..#..#...#...#.....#.....#........#.#....#...#...#..#....#.......#...#...#..#.....#..#...#...#..\n"
            "...##.#...###.....###....#####.....#.....#...#...#...#...#####...#...#...###.......##.....###...\n"
            "................................................................................................\n"},
        // "nikud" (score), stored right to left as the screen shows it.
        {"nikud", {kDalet, kVav, kQof, kYod, kNun},
            "........................................\n"
            ".######...##.....######...##......##....\n"
            ".....#.....#..........#....#.......#....\n"
            ".....#.....#.....#....#...#........#....\n"
            ".....#.....#.....#....#............#....\n"
            ".....#.....#.....#...#...........###....\n"
            ".................#......................\n"
            ".................#......................\n"},
        // "shalom", right to left.
        {"shalom", {kFinalMem, kVav, kLamed, kShin},
            ".................#..............\n"
            ".######...##.....#.......#..#.#.\n"
            ".#....#....#.....######..#..#.#.\n"
            ".#....#....#..........#..#.#..#.\n"
            ".#....#....#.........#...#.#..#.\n"
            ".######....#.......##.....####..\n"
            "................................\n"
            "................................\n"},
    };
    // clang-format on
    for (const Word& word : words)
        EXPECT_EQ(render(word.codes), word.art) << word.what;
}

} // namespace
