// Which key or gamepad button does what: the game's keys and the player's
// actions, each under a name the settings file uses ("key.fire=a", "pad.fire=x"
// lines, see settings.h). Pure: the window and the page turn their events
// into key names and button names and ask here.
//
// Key names are lower case: a single printable character ("a", "7", ";"),
// or left, right, up, down, space, escape, enter, backspace, tab, home,
// end, pageup, pagedown, insert, delete, pause, f1..f12, with ctrl+, alt+
// or super+ before them ("ctrl+s", "alt+enter"). Button names are the
// standard layout's: a, b, x, y, back, guide, start, leftstick, rightstick,
// leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "driver/host_action.h"
#include "gfx/keys.h"

namespace qv {

enum class Control : uint8_t {
    left,       // the game's Left: turn the cannon
    right,      // the game's Right
    fire,       // the game's Space
    quit,       // the game's Escape
    enter,      // the game's Enter (at the end: play again)
    pause,      // HostAction::toggle_pause
    restart,    // HostAction::restart
    mute,       // HostAction::mute
    speed,      // HostAction::next_speed
    fullscreen, // HostAction::fullscreen
    screenshot, // HostAction::screenshot
    clip,       // HostAction::save_clip
    submit,     // HostAction::submit: the game just played to the world board
};
constexpr size_t CONTROL_COUNT = 13;
constexpr size_t KEYS_PER_CONTROL = 2;

struct Bindings {
    // Key names per control, "" where unused; the first is the one shown.
    std::array<std::array<std::string, KEYS_PER_CONTROL>, CONTROL_COUNT> keys;
    std::array<std::string, CONTROL_COUNT> buttons; // a button name or ""
};

// Today's keys and buttons: Left, Right, Space, Escape, Enter, P and Pause,
// R, M, Ctrl+S, F11 and Alt+Enter, F12, F9, B; d-pad left and right, A, Back,
// Start, Y.
const Bindings& default_bindings();
bool operator==(const Bindings& a, const Bindings& b);

std::string_view control_name(Control c);
std::optional<Control> control_named(std::string_view name);

// The game key a control gives, or the action it asks for (one of the two).
std::optional<Keystroke> control_keystroke(Control c);
std::optional<HostAction> control_action(Control c);

// What the key named `name` is bound to.
std::optional<Control> control_for_key(const Bindings& b, std::string_view name);
// A key some control has by default but no longer: it does nothing (the
// game does not get it either).
bool key_taken_away(const Bindings& b, std::string_view name);
std::optional<Control> control_for_button(const Bindings& b, std::string_view button);

// A control's first key as a player reads it ("Left", "Ctrl+S", "F11"), or
// "" when it has none.
std::string key_shown(const Bindings& b, Control c);

// The controls moved from their defaults, for --help: "left: A; pause: F5
// F6 (gamepad: x)", or "".
std::string moved_bindings_help(const Bindings& b);

// Sets a control's keys from a settings value ("a" or "a,left"), or its
// button; returns "" or what is wrong.
std::string bind_keys(Bindings& b, std::string_view control, std::string_view value);
std::string bind_button(Bindings& b, std::string_view control, std::string_view value);

// "" or the first key or button bound to two controls, as a message.
std::string binding_conflict(const Bindings& b);

// A key name as a player reads it: "space" is "Space", "ctrl+s" "Ctrl+S".
std::string key_read(std::string_view name);

// What binding one key alone to a control came to.
struct Rebound {
    std::string problem;           // "" when bound; else binding_conflict's message or a bad key's
    std::optional<Control> holder; // the other control that has the key, when that refused it
};

// Binds `key` (a key name) alone to `c`, as a settings line "key.c=KEY"
// would; refused, nothing changed, when it names no key or when the
// bindings would then hold a conflict (the key is another control's).
Rebound rebind_key(Bindings& b, Control c, std::string_view key);
// The same for a button ("x"), as "pad.c=BUTTON" would.
Rebound rebind_button(Bindings& b, Control c, std::string_view button);

// The settings lines of the bindings that differ from the defaults.
std::string bindings_text(const Bindings& b);

} // namespace qv
