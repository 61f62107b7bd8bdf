// The keys and buttons as the settings file binds them: what a key does
// once moved, what the key it left does, conflicts and bad lines refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "driver/bindings.h"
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
