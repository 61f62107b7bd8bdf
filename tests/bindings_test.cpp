// The keys and buttons as the settings file binds them: what a key does
// once moved, what the key it left does, conflicts and bad lines refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "driver/bindings.h"
#include "driver/key_names.h"
#include "driver/settings.h"
#include "platform/native/settings_file.h"
#include "test_support.h"

namespace qv {
namespace {

Bindings bound(const char* text) {
    const SettingsRead r = parse_settings(text);
    EXPECT_EQ(r.problem, "") << text;
    return r.settings.bindings;
}

TEST(Bindings, TheDefaultsAreTheKeysAndButtonsOfOld) {
    const Bindings& d = default_bindings();
    const struct {
        const char* key;
        Control control;
    } keys[] = {
        {"left", Control::left},      {"right", Control::right},
        {"space", Control::fire},     {"escape", Control::quit},
        {"enter", Control::enter},    {"p", Control::pause},
        {"pause", Control::pause},    {"r", Control::restart},
        {"m", Control::mute},         {"ctrl+s", Control::speed},
        {"f11", Control::fullscreen}, {"alt+enter", Control::fullscreen},
        {"f12", Control::screenshot}, {"f9", Control::clip},
    };
    for (const auto& k : keys)
        EXPECT_EQ(control_for_key(d, k.key), k.control) << k.key;
    EXPECT_EQ(control_for_key(d, "s"), std::nullopt);
    EXPECT_EQ(control_for_key(d, ""), std::nullopt);
    const struct {
        const char* button;
        Control control;
    } buttons[] = {{"dpleft", Control::left}, {"dpright", Control::right}, {"a", Control::fire},
                   {"back", Control::quit},   {"start", Control::pause},   {"y", Control::restart}};
    for (const auto& b : buttons)
        EXPECT_EQ(control_for_button(d, b.button), b.control) << b.button;
    EXPECT_EQ(control_for_button(d, "x"), std::nullopt);
    EXPECT_EQ(control_keystroke(Control::fire), plain_key(pc::SPACE));
    EXPECT_EQ(control_action(Control::speed), HostAction::next_speed);
    EXPECT_EQ(control_keystroke(Control::mute), std::nullopt);
    EXPECT_EQ(bindings_text(d), ""); // nothing written for a player who moved nothing
}

TEST(Bindings, AMovedKeyPlaysAndTheKeyItLeftDoesNothing) {
    const Bindings b = bound("key.left=A\nkey.right=d\nkey.pause=ALT+Ctrl+P,f5\npad.fire=x\n");
    EXPECT_EQ(control_for_key(b, "a"), Control::left);
    EXPECT_EQ(control_for_key(b, "d"), Control::right);
    EXPECT_EQ(control_for_key(b, "left"), std::nullopt);
    EXPECT_TRUE(key_taken_away(b, "left"));
    EXPECT_TRUE(key_taken_away(b, "pause"));
    EXPECT_FALSE(key_taken_away(b, "s")); // never anyone's: still the game's character
    EXPECT_FALSE(key_taken_away(b, "space"));
    EXPECT_EQ(control_for_key(b, "ctrl+alt+p"), Control::pause); // the usual order
    EXPECT_EQ(control_for_key(b, "f5"), Control::pause);
    EXPECT_EQ(control_for_button(b, "x"), Control::fire);
    EXPECT_EQ(control_for_button(b, "a"), std::nullopt);
    EXPECT_EQ(key_shown(b, Control::left), "A");
    EXPECT_EQ(key_shown(b, Control::pause), "Ctrl+Alt+P");
    EXPECT_EQ(key_shown(default_bindings(), Control::speed), "Ctrl+S");
    // Written back, only what moved, and read again the same.
    const std::string text = bindings_text(b);
    EXPECT_EQ(text, "key.left=a\nkey.right=d\nkey.pause=ctrl+alt+p,f5\npad.fire=x\n");
    EXPECT_TRUE(bound(text.c_str()) == b);
    EXPECT_EQ(moved_bindings_help(b),
              "left: A; right: D; fire: (gamepad: x); pause: Ctrl+Alt+P F5");
    EXPECT_EQ(moved_bindings_help(default_bindings()), "");
}

// Whatever the layout, a binding to a Latin letter or digit is the key that
// types it, or, where the key types a letter outside ASCII (Hebrew,
// Cyrillic), the key where a US keyboard has it. Each row is one key as the
// window sees it (its name, the character it types, its US place) and as the
// page does (KeyboardEvent.key and .code).
TEST(Bindings, ALetterIsTheKeyThatTypesItOrElseTheKeyAtItsUsPlace) {
    const struct {
        const char* what;
        const char* own;
        char32_t typed;
        char place;
        const char* page_key;
        const char* page_code;
        const char* name;
    } cases[] = {
        {"US R", "r", 'r', 'r', "r", "KeyR", "r"},
        {"US Shift+R", "r", 'r', 'r', "R", "KeyR", "r"},
        {"Hebrew R (resh)", "", 0x5E8, 'r', "\u05E8", "KeyR", "r"},
        {"Hebrew P (pe)", "", 0x5E4, 'p', "\u05E4", "KeyP", "p"},
        {"Hebrew Shift+R", "r", 'R', 'r', "R", "KeyR", "r"},
        {"Hebrew 7", "7", '7', '7', "7", "Digit7", "7"},
        {"Cyrillic R (ka)", "", 0x43A, 'r', "\u043A", "KeyR", "r"},
        {"AZERTY A (types q)", "q", 'q', 'a', "q", "KeyA", "q"},
        {"AZERTY Q (types a)", "a", 'a', 'q', "a", "KeyQ", "a"},
        {"AZERTY 2 (types e acute)", "", 0xE9, '2', "\u00E9", "Digit2", "2"},
        {"AZERTY 1 (types &)", "&", '&', '1', "&", "Digit1", "&"},
        {"German o umlaut, no letter at its place", "", 0xF6, 0, "\u00F6", "Semicolon", ""},
        {"Hebrew Left", "left", 0, 0, "ArrowLeft", "ArrowLeft", "left"},
        {"Hebrew space", "space", ' ', 0, " ", "Space", "space"},
        {"Hebrew Escape", "escape", 0x1B, 0, "Escape", "Escape", "escape"},
        {"Hebrew Enter", "enter", '\r', 0, "Enter", "Enter", "enter"},
        {"a dead key", "", 0, 'e', "Dead", "KeyE", ""},
        {"a key an input method takes", "", 0, 'r', "Process", "KeyR", ""},
        {"a key nowhere (no code)", "", 0x5E8, 0, "\u05E8", "", ""},
        {"an emoji at R", "", 0x1F600, 'r', "\U0001F600", "KeyR", "r"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layout_key_name(c.own, c.typed, c.place), c.name) << c.what << ", window";
        EXPECT_EQ(page_key_name(c.page_key, c.page_code), c.name) << c.what << ", page";
    }
    // Only "KeyA".."KeyZ" and "Digit0".."Digit9" are places.
    for (const char* code : {"Numpad1", "KeyRR", "Keyr", "Digit", "Digit10", "Semicolon", ""})
        EXPECT_EQ(us_place_of_page_code(code), 0) << code;
    EXPECT_EQ(us_place_of_page_code("KeyZ"), 'z');
    EXPECT_EQ(us_place_of_page_code("Digit0"), '0');
    // A torn or doubled character is no character.
    EXPECT_EQ(page_key_name("\xD7", "KeyR"), "");
    EXPECT_EQ(page_key_name("\u05E8\u05E8", "KeyR"), "");
}

TEST(Bindings, AConflictOrABadLineIsRefusedAndTheDefaultsKept) {
    const struct {
        const char* text;
        const char* problem;
    } bad[] = {
        {"key.fire=p\n", "key 'p' is bound to both fire and pause"},
        {"key.left=a\nkey.right=a\n", "key 'a' is bound to both left and right"},
        {"key.mute=ctrl+s", "key 'ctrl+s' is bound to both mute and speed"},
        {"pad.mute=start\n", "button 'start' is bound to both pause and mute"},
        {"key.jump=a\n", "line 1: unknown key setting 'key.jump'"},
        {"pad.jump=a\n", "line 1: unknown button setting 'pad.jump'"},
        {"muted=1\nkey.left=\n", "line 2: bad key '' for left"},
        {"key.left=shift+a\n", "line 1: bad key 'shift+a' for left"},
        {"key.left=ctrl+\n", "line 1: bad key 'ctrl+' for left"},
        {"key.left=a,b,c\n", "line 1: at most 2 keys for left"},
        {"key.left=a,\n", "line 1: bad key '' for left"},
        {"pad.left=trigger\n", "line 1: bad button 'trigger' for left"},
    };
    for (const auto& c : bad) {
        const SettingsRead r = parse_settings(c.text);
        EXPECT_EQ(r.problem, c.problem) << c.text;
        EXPECT_TRUE(r.settings.bindings == default_bindings()) << c.text;
        EXPECT_FALSE(r.settings.muted) << c.text;
    }
    // A key moved away frees it for another, and a button may be let go.
    const Bindings b = bound("key.pause=f5\nkey.fire=p\npad.pause=\npad.mute=start\n");
    EXPECT_EQ(control_for_key(b, "p"), Control::fire);
    EXPECT_EQ(control_for_button(b, "start"), Control::mute);
}

TEST(Bindings, TheKeysSurviveARestartAndTheSoundKeepsThem) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(test::temp_path("bindings-home"));
    fs::remove_all(dir);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    const std::string path = settings_path();
    fs::create_directories(dir / "quilvarendos");
    std::ofstream(path) << "key.fire=w\npad.restart=b\n";
    std::string problem;
    Settings s = load_settings(path, problem);
    EXPECT_EQ(problem, "");
    s.muted = true; // M pressed: the file is written again, the keys with it
    ASSERT_EQ(save_settings(path, s), "");
    const Settings again = load_settings(path, problem);
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(again.muted);
    EXPECT_EQ(control_for_key(again.bindings, "w"), Control::fire);
    EXPECT_EQ(control_for_button(again.bindings, "b"), Control::restart);
    // --help names them, wrapped at 79 columns.
    std::string help = moved_keys_help();
    for (char& c : help)
        c = c == '\n' ? ' ' : c;
    EXPECT_EQ(help, " Keys and buttons as the settings file " + path +
                        " moves them: fire: W; restart: (gamepad: b). ");
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir);
}

} // namespace
} // namespace qv
