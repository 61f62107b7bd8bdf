/*
 * Checks the player's settings from text to file, then the sound options of the command line and
 * the page's spoken status line. The settings tests feed text to parse_settings and look at both
 * halves of its result, the problem message and the settings, since a bad text must give a message
 * and leave the defaults. The file test goes the same way through save_settings and load_settings,
 * with XDG_CONFIG_HOME pointing at a temporary directory. That variable belongs to the whole
 * process, so it has to be set before the path is asked for and cleared afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "driver/options.h"
#include "driver/settings.h"
#include "platform/native/settings_file.h"
#include "platform/web/page_words.h"
#include "test_support.h"

namespace qv {
namespace {

TEST(Settings, ReadsWhatItWritesAndRefusesTheRestWhole) {
    // Neither value may be the default's double: a volume equal to DEFAULT_VOLUME would come back
    // right even if the line were never read.
    const Settings s{true, 35};
    const SettingsRead back = parse_settings(settings_text(s));
    EXPECT_EQ(back.problem, "");
    EXPECT_TRUE(back.settings.muted);
    EXPECT_EQ(back.settings.volume, 35);
    // Blank lines, comment lines, spaces around name and value and a carriage return are all
    // passed over. Zero is the lowest volume accepted, not a missing one.
    EXPECT_EQ(parse_settings("\n# a comment\n  volume = 0 \r\n").settings.volume, 0);

    const struct {
        const char* text;
        const char* problem;
    } bad[] = {
        {"muted=1\nvolume=101\n",
         "line 2: bad volume '101': expected a whole number from 0 to 100"},
        {"muted=yes", "line 1: bad muted 'yes': expected 0 or 1"},
        {"muted=1\nloud\n", "line 2: expected name=value, got 'loud'"},
        {"muted=1\ncolour=red\n", "line 2: unknown setting 'colour'"},
        {"volume=-5", "line 1: bad volume '-5': expected a whole number from 0 to 100"},
        {"volume=\x01", "line 1: bad volume '?': expected a whole number from 0 to 100"},
    };
    for (const auto& c : bad) {
        const SettingsRead r = parse_settings(c.text);
        EXPECT_EQ(r.problem, c.problem) << c.text;
        // Half understood is not half applied.
        EXPECT_FALSE(r.settings.muted) << c.text;
        EXPECT_EQ(r.settings.volume, DEFAULT_VOLUME) << c.text;
    }
}

// The palette line: every palette read back as written, with the other
// settings; a name not in the table (spelt otherwise, empty, another's) is
// a bad file like any other: one message, every setting the default.
TEST(Settings, ThePaletteLineRoundTripsAndAnUnknownNameIsABadFile) {
    for (const PaletteName p : ALL_PALETTES) {
        Settings s;
        s.muted = true;
        s.volume = 15;
        s.palette = p;
        const std::string text = settings_text(s);
        // The newlines on both sides pin a whole line: a longer word that merely starts with the
        // palette's would not match. They also mean that the palette is not the first line
        // written.
        EXPECT_NE(text.find("\npalette=" + std::string(palette_word(p)) + "\n"), std::string::npos)
            << text;
        const SettingsRead back = parse_settings(text);
        EXPECT_EQ(back.problem, "") << text;
        EXPECT_EQ(back.settings.palette, p) << text;
        EXPECT_TRUE(back.settings.muted);
        EXPECT_EQ(back.settings.volume, 15);
    }
    // Without a palette line the palette is exact, even when other settings are given, so a file
    // that lacks the line still reads without a problem.
    const struct {
        const char* text;
        PaletteName palette;
    } good[] = {
        {"", PaletteName::exact},
        {"muted=1\n", PaletteName::exact},
        {"palette=tritanopia", PaletteName::tritanopia},
        {"  palette = high-contrast \r\nvolume=3\n", PaletteName::high_contrast},
        {"palette=protanopia\npalette=deuteranopia\n", PaletteName::deuteranopia}, // the last
    };
    for (const auto& c : good) {
        const SettingsRead r = parse_settings(c.text);
        EXPECT_EQ(r.problem, "") << c.text;
        EXPECT_EQ(r.settings.palette, c.palette) << c.text;
    }
    const std::string expected = "expected exact, protanopia, deuteranopia, tritanopia or "
                                 "high-contrast";
    // The problem is a std::string here because each row joins its text with expected at run time;
    // a pointer into such a temporary would dangle once the table is built.
    const struct {
        const char* text;
        std::string problem;
    } bad[] = {
        {"muted=1\npalette=sepia\n", "line 2: bad palette 'sepia': " + expected},
        {"palette=Protanopia\nmuted=1\n", "line 1: bad palette 'Protanopia': " + expected},
        {"palette=\n", "line 1: bad palette '': " + expected},
        {"palette=high contrast", "line 1: bad palette 'high contrast': " + expected},
        {"volume=20\npalette=tritanopia,exact",
         "line 2: bad palette 'tritanopia,exact': " + expected},
        {"palette=tritanopia\nvolume=200", "line 2: bad volume '200': expected a whole number "
                                           "from 0 to 100"},
    };
    for (const auto& c : bad) {
        const SettingsRead r = parse_settings(c.text);
        EXPECT_EQ(r.problem, c.problem) << c.text;
        EXPECT_EQ(r.settings.palette, PaletteName::exact) << c.text;
        EXPECT_FALSE(r.settings.muted) << c.text;
        EXPECT_EQ(r.settings.volume, DEFAULT_VOLUME) << c.text;
    }
}

TEST(Settings, TheFileSurvivesARestartAndABadOneGivesTheDefaults) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(test::temp_path("settings-home"));
    // A file left by an interrupted run would be found by the first load, which is meant to meet
    // no file at all.
    fs::remove_all(dir);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    const std::string path = settings_path();
    EXPECT_EQ(path, (dir / "quilvarendos" / "settings").string());
    std::string problem;
    EXPECT_EQ(load_settings(path, problem).volume, DEFAULT_VOLUME); // none yet: quietly
    EXPECT_EQ(problem, "");
    // The tree was removed above and the test does not make it again, so a save without a problem
    // also needs the directories to be created on the way.
    ASSERT_EQ(save_settings(path, {true, 20}), "");
    const Settings again = load_settings(path, problem);
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(again.muted);
    EXPECT_EQ(again.volume, 20);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the load below reads it.
    std::ofstream(path) << "volume=loud\n";
    EXPECT_EQ(load_settings(path, problem).volume, DEFAULT_VOLUME);
    EXPECT_EQ(problem, "bad settings file " + path +
                           ", line 1: bad volume 'loud': expected a whole number from 0 to "
                           "100; using the default settings");
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir);
}

TEST(Settings, TheCommandLineSetsTheSoundForOneRun) {
    const ParseResult r = parse_command_line({"--mute", "--volume", "30"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.mute);
    EXPECT_EQ(r.options.volume, 30);
    EXPECT_FALSE(parse_command_line({"--volume", "101"}).ok);
    EXPECT_FALSE(parse_command_line({"--mute=1"}).ok);
    // No value at all means that the option was not given, which a caller can tell from an
    // explicit volume of 0.
    EXPECT_FALSE(parse_command_line({}).options.volume.has_value());
}

TEST(PageAnnouncement, SaysOnlyWhatChangedInThePlayersLanguage) {
    // The order is score, level, lives, while the sentence says level, lives, score.
    const Told start{0, 1, 3};
    // With an empty earlier state all three parts are said, even a score of 0; the same state
    // twice gives an empty text.
    EXPECT_EQ(page_announcement(english_words(), {}, start), "Level 1. Lives: 3. Score: 0.");
    EXPECT_EQ(page_announcement(english_words(), start, start), "");
    EXPECT_EQ(page_announcement(english_words(), start, {120, 1, 3}), "Score: 120.");
    EXPECT_EQ(page_announcement(english_words(), start, {0, 1, 2}), "Lives: 2.");
    EXPECT_EQ(page_announcement(page_words_for("de"), start, {200, 2, 4}),
              "Level 2. Leben: 4. Punkte: 200.");
    EXPECT_EQ(page_announcement(page_words_for("he"), start, {0, 1, 2}), "חיים: 2.");
}

} // namespace
} // namespace qv
