#include "driver/palettes.h"

#include <initializer_list>
#include <utility>

#include "gfx/device.h"

namespace qv {

namespace {

// The exact palette with the colours of the indices the game draws in
// (0 background, 1 bullets, 2 target, 4 explosions and lives, 8 debris,
// 12 level, 13 targets left, 14 cannon and score, 15 frame, labels and the
// award) replaced; the indices it never draws keep their colours. Each was
// found by a search that widened the smallest CIEDE2000 difference between
// those colours as a viewer with that dichromacy sees them (Machado et al.
// 2009, severity 1) while staying near the exact colours; docs/ACCESS.md
// has the measured table, and tests/palette_test.cpp measures it again.
constexpr PaletteRgb with(std::initializer_list<std::pair<int, uint32_t>> changes) {
    PaletteRgb p{};
    for (int i = 0; i < 16; ++i)
        p[static_cast<size_t>(i)] = PALETTE_RGB[i];
    for (const auto& [index, rgb] : changes)
        p[static_cast<size_t>(index)] = rgb;
    return p;
}

constexpr PaletteRgb EXACT = with({});
// Red and green differ in lightness and in blue-yellow instead.
constexpr PaletteRgb PROTANOPIA = with({{1, 0x0A017D},
                                        {2, 0x659A55},
                                        {4, 0xEB85F7},
                                        {8, 0x996272},
                                        {12, 0xFEFB1A},
                                        {13, 0xFFFF55},
                                        {14, 0x793F04}});
// The level's light red, which meets the target's green, made pinker.
constexpr PaletteRgb DEUTERANOPIA = with({{12, 0xFF818A}});
// The cannon's yellow, which meets the frame's white, made deeper.
constexpr PaletteRgb TRITANOPIA = with({{8, 0x595553}, {14, 0xEDD42E}});
// Every colour as far from every other as the search could put it for
// normal vision while every kind of dichromacy sees each pair at least
// two and a half times as far apart as the exact palette's closest pair;
// the background black and the frame white.
constexpr PaletteRgb HIGH_CONTRAST = with({{1, 0xAE9000},
                                           {2, 0x007464},
                                           {4, 0xA73100},
                                           {8, 0x2A92FF},
                                           {12, 0x4E00D8},
                                           {13, 0x4E00D8},
                                           {14, 0xFF419D}});

struct Named {
    PaletteName name;
    std::string_view word;
    const PaletteRgb* rgb;
};

constexpr Named NAMED[] = {{PaletteName::exact, "exact", &EXACT},
                           {PaletteName::protanopia, "protanopia", &PROTANOPIA},
                           {PaletteName::deuteranopia, "deuteranopia", &DEUTERANOPIA},
                           {PaletteName::tritanopia, "tritanopia", &TRITANOPIA},
                           {PaletteName::high_contrast, "high-contrast", &HIGH_CONTRAST}};

const Named& named(PaletteName p) {
    for (const Named& n : NAMED)
        if (n.name == p) return n;
    return NAMED[0];
}

} // namespace

const PaletteRgb& palette_rgb(PaletteName p) {
    return *named(p).rgb;
}

std::string_view palette_word(PaletteName p) {
    return named(p).word;
}

std::optional<PaletteName> palette_from_word(std::string_view word) {
    for (const Named& n : NAMED)
        if (n.word == word) return n.name;
    return std::nullopt;
}

std::string_view palette_words() {
    return "exact, protanopia, deuteranopia, tritanopia or high-contrast";
}

} // namespace qv
