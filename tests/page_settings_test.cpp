// The page's settings section: the kept palette shown unless the URL names
// one, a palette chosen repainting the whole picture in its colours with
// the framebuffer untouched, the sound's box going the way M goes, and the
// kept text composed whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "driver/settings.h"
#include "gfx/crc.h"
#include "page_support.h"
#include "platform/web/page_words.h"
#include "platform/web/settings_words.h"
#include "platform/web/web_exports.h"
#include "platform/web/web_page.h"
#include "platform/web/web_settings.h"

namespace qv {
namespace {

using test::read_settings;
using test::start_page;

int place_of(PaletteName p) {
    return static_cast<int>(std::find(std::begin(ALL_PALETTES), std::end(ALL_PALETTES), p) -
                            std::begin(ALL_PALETTES));
}

// Whether every pixel the page converted is `p`'s colour of its index.
bool painted_in(PaletteName p) {
    const Device& dev = the_page().driver.game->dev;
    const uint32_t* rgba = qv_rgba();
    for (size_t k = 0; k < dev.pixels.size(); ++k) {
        const uint32_t c = palette_rgb(p)[dev.pixels[k]];
        if (rgba[k] != (0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | (c >> 16))) return false;
    }
    return true;
}

struct PageSettings : ::testing::Test {
    void TearDown() override {
        read_settings("");
        start_page("?seed=1&frames=0");
    }
};

TEST_F(PageSettings, TheKeptPaletteShowsUnlessTheUrlNamesOneForThatVisit) {
    ASSERT_EQ(read_settings("volume=40\npalette=tritanopia\n"), 0);
    start_page("?seed=4&frames=0");
    ASSERT_EQ(qv_layout(640, 480), PAGE_DRAW);
    EXPECT_EQ(qv_settings()[SETTING_PALETTE], place_of(PaletteName::tritanopia));
    EXPECT_EQ(qv_settings()[SETTING_VOLUME], 40);
    EXPECT_TRUE(painted_in(PaletteName::tritanopia));

    start_page("?seed=4&frames=0&palette=protanopia");
    ASSERT_EQ(qv_layout(640, 480), PAGE_DRAW);
    EXPECT_EQ(qv_settings()[SETTING_PALETTE], place_of(PaletteName::protanopia));
    EXPECT_TRUE(painted_in(PaletteName::protanopia));
    // The URL's palette is for this visit: the kept one stays.
    const std::string kept = qv_settings_text();
    EXPECT_NE(kept.find("\npalette=tritanopia\n"), std::string::npos) << kept;

    // A bad kept text: the defaults, exact among them.
    EXPECT_EQ(read_settings("palette=sepia\n"), SETTINGS_BAD);
    start_page("?seed=4&frames=0");
    EXPECT_EQ(qv_settings()[SETTING_PALETTE], place_of(PaletteName::exact));
}

// A palette chosen mid-game repaints all of the picture at once, the
// framebuffer and its CRC as they were; it is kept, and wins over the URL's
// from then on. A place out of range does nothing.
TEST_F(PageSettings, APaletteChosenRepaintsTheWholePictureAndIsKept) {
    read_settings("");
    start_page("?seed=9&fps=60&palette=deuteranopia");
    ASSERT_EQ(qv_layout(640, 480), PAGE_DRAW);
    for (double t = 0; t < 1000; t += 1000.0 / 60)
        qv_frame(t, 1);
    const Device& dev = the_page().driver.game->dev;
    const uint32_t crc = screen_crc(dev);
    for (const PaletteName p : ALL_PALETTES) {
        ASSERT_EQ(qv_set_palette(place_of(p)), PAGE_DRAW) << palette_word(p);
        const int32_t* v = qv_view();
        EXPECT_EQ(v[VIEW_CLEAR], 1);
        EXPECT_EQ(v[VIEW_BANDS], 1);
        EXPECT_EQ(v[VIEW_BAND + BAND_CHANGED + RECT_W], dev.width);
        EXPECT_EQ(v[VIEW_BAND + BAND_CHANGED + RECT_H], dev.height);
        EXPECT_TRUE(painted_in(p)) << palette_word(p);
        EXPECT_EQ(screen_crc(dev), crc);
        EXPECT_EQ(qv_settings()[SETTING_PALETTE], place_of(p));
        const std::string kept = qv_settings_text();
        EXPECT_NE(kept.find("\npalette=" + std::string(palette_word(p)) + "\n"), std::string::npos)
            << kept;
    }
    EXPECT_EQ(qv_set_palette(-1), 0);
    EXPECT_EQ(qv_set_palette(static_cast<int>(std::size(ALL_PALETTES))), 0);
    EXPECT_EQ(qv_settings()[SETTING_PALETTE], place_of(ALL_PALETTES[std::size(ALL_PALETTES) - 1]));
}

// The box and M are one switch: either turns the sound off and on, each
// sees the other's change, neither reaches the game. The volume is clamped;
// the kept text holds the sound as it is now.
TEST_F(PageSettings, TheSoundBoxAndMAreOneSwitch) {
    read_settings("key.left=a\n");
    start_page("?seed=5&fps=12");
    qv_frame(0, 1);
    qv_set_muted(1);
    EXPECT_EQ(qv_sound_muted(), 1);
    EXPECT_EQ(qv_settings()[SETTING_MUTED], 1);
    qv_set_muted(1); // already off: stays off
    EXPECT_EQ(qv_sound_muted(), 1);
    EXPECT_EQ(qv_key("m", 1, 0), PAGE_KEEP);
    EXPECT_EQ(qv_settings()[SETTING_MUTED], 0);
    EXPECT_EQ(qv_key("m", 1, 0), PAGE_KEEP);
    qv_set_muted(0);
    EXPECT_EQ(qv_sound_muted(), 0);
    qv_set_volume(150);
    EXPECT_EQ(qv_settings()[SETTING_VOLUME], MAX_VOLUME);
    qv_set_volume(-3);
    EXPECT_EQ(qv_settings()[SETTING_VOLUME], 0);
    qv_set_muted(1);
    const SettingsRead kept = parse_settings(qv_settings_text());
    EXPECT_EQ(kept.problem, "");
    EXPECT_TRUE(kept.settings.muted);
    EXPECT_EQ(kept.settings.volume, 0);
    EXPECT_EQ(kept.settings.bindings, parse_settings("key.left=a\n").settings.bindings);
    EXPECT_EQ(std::string(qv_hook_key_log()), "[]");
}

TEST_F(PageSettings, TheSectionSpeaksThePagesLanguages) {
    const auto words = [](const char* lang, SettingsText t) {
        qv_language(lang, static_cast<int>(std::char_traits<char>::length(lang)));
        return std::string(qv_settings_words(static_cast<int>(t)));
    };
    EXPECT_EQ(words("en", SettingsText::title), "Settings");
    EXPECT_EQ(words("de-AT", SettingsText::volume), "Lautstärke");
    EXPECT_EQ(words("he", SettingsText::palette), "צבעים");
    const auto last = static_cast<SettingsText>(static_cast<int>(SettingsText::keys) - 1);
    EXPECT_EQ(words("fr", last), "Contraste élevé");
    EXPECT_EQ(words("he", SettingsText::change), "שינוי");
    EXPECT_EQ(words("es", SettingsText::count), "");
    for (const char* lang : {"en", "he", "de", "fr", "es"})
        for (int t = 0; t < static_cast<int>(SettingsText::count); ++t)
            EXPECT_NE(words(lang, static_cast<SettingsText>(t)), "") << lang << " " << t;
    words("en", SettingsText::title);
}

} // namespace
} // namespace qv
