/*
 * Turns key and button names into controls and back into settings lines, with NAMES and the arrays
 * of a Bindings indexed by a Control's numeric value. bind_keys stores a settings value only after
 * lowercasing it and putting it in one normal form, because the lookups compare plain strings.
 * bind_keys and bind_button do not look for clashes between controls, which is left to
 * binding_conflict. The rebind functions do both on a copy and replace the caller's bindings only
 * when nothing is wrong.
 */
#include "driver/bindings.h"

#include <cctype>
#include <utility>

namespace qv {

namespace {

// Must stay in the order of the Control enumerators: index() picks the entry, and control_named
// casts the position it finds back to a Control. Two names swapped here would silently swap two
// controls in the settings lines.
constexpr std::array<std::string_view, CONTROL_COUNT> NAMES = {
    "left", "right", "fire",       "quit",       "enter", "pause", "restart",
    "mute", "speed", "fullscreen", "screenshot", "clip",  "submit"};

constexpr std::string_view NAMED_KEYS[] = {
    "left", "right",  "up",       "down",   "space",  "escape", "enter", "backspace", "tab", "home",
    "end",  "pageup", "pagedown", "insert", "delete", "pause",  "f1",    "f2",        "f3",  "f4",
    "f5",   "f6",     "f7",       "f8",     "f9",     "f10",    "f11",   "f12"};

constexpr std::string_view BUTTONS[] = {"a",
                                        "b",
                                        "x",
                                        "y",
                                        "back",
                                        "guide",
                                        "start",
                                        "leftstick",
                                        "rightstick",
                                        "leftshoulder",
                                        "rightshoulder",
                                        "dpup",
                                        "dpdown",
                                        "dpleft",
                                        "dpright"};

constexpr std::string_view MODIFIERS[] = {"ctrl+", "alt+", "super+"};

size_t index(Control c) {
    return static_cast<size_t>(c);
}

// These names skip normal_key, so they must already be in normal form. No key or button may appear
// twice either: rebind_key checks the whole set and would then refuse unrelated changes too.
Bindings make_defaults() {
    Bindings b;
    const auto set = [&](Control c, std::string_view k0, std::string_view k1,
                         std::string_view pad) {
        b.keys[index(c)] = {std::string(k0), std::string(k1)};
        b.buttons[index(c)] = std::string(pad);
    };
    set(Control::left, "left", "", "dpleft");
    set(Control::right, "right", "", "dpright");
    set(Control::fire, "space", "", "a");
    set(Control::quit, "escape", "", "back");
    set(Control::enter, "enter", "", "");
    set(Control::pause, "p", "pause", "start");
    set(Control::restart, "r", "", "y");
    set(Control::mute, "m", "", "");
    set(Control::speed, "ctrl+s", "", "");
    set(Control::fullscreen, "f11", "alt+enter", "");
    set(Control::screenshot, "f12", "", "");
    set(Control::clip, "f9", "", "");
    set(Control::submit, "b", "", "");
    return b;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The key name in its usual form (modifiers lower case, in the order
// ctrl+, alt+, super+), or "" when it names no key.
std::string normal_key(std::string_view name) {
    std::array<bool, std::size(MODIFIERS)> held{};
    // Each pass takes off the prefixes it meets in table order, and passes repeat until one finds
    // none, so any order is accepted: "alt+ctrl+s" loses "alt+" in the first pass and "ctrl+" in
    // the second, and comes out as "ctrl+alt+s".
    for (bool again = true; again;) {
        again = false;
        for (size_t m = 0; m < std::size(MODIFIERS); ++m) {
            const std::string_view mod = MODIFIERS[m];
            // The strict > leaves at least one character for the key itself. "ctrl++" is thus Ctrl
            // with the plus key, while "ctrl+" alone stays whole and is refused below.
            if (name.size() > mod.size() && name.substr(0, mod.size()) == mod) {
                name.remove_prefix(mod.size());
                held[m] = again = true;
            }
        }
    }
    bool known = false;
    if (name.size() == 1) {
        const auto c = static_cast<unsigned char>(name[0]);
        // Leaves out the space, which goes by its name, bytes outside printable ASCII, and the
        // comma, which separates keys in bind_keys. An upper-case letter would pass, so callers
        // lowercase first.
        known = c > ' ' && c < 127 && c != ',';
    }
    for (std::string_view k : NAMED_KEYS)
        known = known || name == k;
    if (!known) return {};
    std::string out;
    for (size_t m = 0; m < std::size(MODIFIERS); ++m)
        if (held[m]) out += MODIFIERS[m];
    return out + std::string(name);
}

bool known_button(std::string_view name) {
    for (std::string_view k : BUTTONS)
        if (name == k) return true;
    return false;
}

// A settings value safe to print on one line.
std::string shown(std::string_view s) {
    std::string out;
    for (char c : s.substr(0, 24))
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return out;
}

} // namespace

const Bindings& default_bindings() {
    static const Bindings defaults = make_defaults();
    return defaults;
}

bool operator==(const Bindings& a, const Bindings& b) {
    return a.keys == b.keys && a.buttons == b.buttons;
}

std::string_view control_name(Control c) {
    return NAMES[index(c)];
}

std::optional<Control> control_named(std::string_view name) {
    for (size_t i = 0; i < CONTROL_COUNT; ++i)
        if (NAMES[i] == name) return static_cast<Control>(i);
    return std::nullopt;
}

// Has a value for the five game controls only; control_action covers the other eight. Because of
// the default branches, a new Control missing from both switches still compiles and gets nothing
// from either.
std::optional<Keystroke> control_keystroke(Control c) {
    switch (c) {
    case Control::left:
        return extended_key(pc::SCAN_LEFT);
    case Control::right:
        return extended_key(pc::SCAN_RIGHT);
    case Control::fire:
        return plain_key(pc::SPACE);
    case Control::quit:
        return plain_key(pc::ESCAPE);
    case Control::enter:
        return plain_key(pc::ENTER);
    default:
        return std::nullopt;
    }
}

std::optional<HostAction> control_action(Control c) {
    switch (c) {
    case Control::pause:
        return HostAction::toggle_pause;
    case Control::restart:
        return HostAction::restart;
    case Control::mute:
        return HostAction::mute;
    case Control::speed:
        return HostAction::next_speed;
    case Control::fullscreen:
        return HostAction::fullscreen;
    case Control::screenshot:
        return HostAction::screenshot;
    case Control::clip:
        return HostAction::save_clip;
    case Control::submit:
        return HostAction::submit;
    default:
        return std::nullopt;
    }
}

std::optional<Control> control_for_key(const Bindings& b, std::string_view name) {
    // Unused slots hold "", so without this test an empty name would match the first control with
    // a free slot, which is left in the defaults.
    if (name.empty()) return std::nullopt;
    for (size_t i = 0; i < CONTROL_COUNT; ++i)
        for (const std::string& k : b.keys[i])
            if (k == name) return static_cast<Control>(i);
    return std::nullopt;
}

bool key_taken_away(const Bindings& b, std::string_view name) {
    // With key.left=a, "left" gives true, as only the defaults still know it, and "a" gives false,
    // as it is bound now. A key bound in neither set also gives false.
    return !control_for_key(b, name) && control_for_key(default_bindings(), name);
}

std::optional<Control> control_for_button(const Bindings& b, std::string_view button) {
    if (button.empty()) return std::nullopt;
    for (size_t i = 0; i < CONTROL_COUNT; ++i)
        if (b.buttons[i] == button) return static_cast<Control>(i);
    return std::nullopt;
}

namespace {

std::string key_as_read(std::string name) {
    bool start = true;
    for (char& ch : name) {
        if (start) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // A '+' makes the next character start a new word, so "alt+enter" becomes "Alt+Enter". The
        // page keys are compared after this step, hence their capital P.
        start = ch == '+';
    }
    if (name == "Pageup") return "PgUp";
    if (name == "Pagedown") return "PgDn";
    return name;
}

} // namespace

std::string key_read(std::string_view name) {
    return key_as_read(std::string(name));
}

std::string key_shown(const Bindings& b, Control c) {
    return key_as_read(b.keys[index(c)][0]);
}

std::string moved_bindings_help(const Bindings& b) {
    const Bindings& d = default_bindings();
    std::string out;
    for (size_t i = 0; i < CONTROL_COUNT; ++i) {
        // Keys and button are compared apart, so a control with only its button moved lists no
        // keys: pad.fire=x gives "fire: (gamepad: x)", and a button taken away reads "none".
        const bool keys = b.keys[i] != d.keys[i];
        const bool button = b.buttons[i] != d.buttons[i];
        if (!keys && !button) continue;
        out += out.empty() ? "" : "; ";
        out += std::string(NAMES[i]) + ":";
        for (const std::string& k : b.keys[i])
            if (keys && !k.empty()) out += " " + key_as_read(k);
        if (button) out += " (gamepad: " + (b.buttons[i].empty() ? "none" : b.buttons[i]) + ")";
    }
    return out;
}

// Splits the value at commas and checks each piece before touching b, so a refused value changes
// nothing. An empty value or a trailing comma yields an empty piece, which counts as a bad key.
std::string bind_keys(Bindings& b, std::string_view control, std::string_view value) {
    const std::optional<Control> c = control_named(control);
    if (!c) return "unknown key setting 'key." + shown(control) + "'";
    std::array<std::string, KEYS_PER_CONTROL> keys;
    size_t n = 0;
    while (true) {
        const size_t comma = value.find(',');
        const std::string given = lower(value.substr(0, comma));
        const std::string name = normal_key(given);
        if (name.empty()) return "bad key '" + shown(given) + "' for " + std::string(control);
        if (n == KEYS_PER_CONTROL)
            return "at most " + std::to_string(KEYS_PER_CONTROL) + " keys for " +
                   std::string(control);
        keys[n++] = name;
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    b.keys[index(*c)] = keys;
    return {};
}

std::string bind_button(Bindings& b, std::string_view control, std::string_view value) {
    const std::optional<Control> c = control_named(control);
    if (!c) return "unknown button setting 'pad." + shown(control) + "'";
    const std::string name = lower(value);
    if (!name.empty() && !known_button(name))
        return "bad button '" + shown(name) + "' for " + std::string(control);
    b.buttons[index(*c)] = name;
    return {};
}

// Compares each pair of controls once, in enumerator order, keys before the button, and stops at
// the first clash. Empty slots do not clash, and the same key twice on one control is not looked
// at.
std::string binding_conflict(const Bindings& b) {
    for (size_t i = 0; i < CONTROL_COUNT; ++i) {
        for (size_t j = i + 1; j < CONTROL_COUNT; ++j) {
            for (const std::string& k : b.keys[i])
                for (const std::string& other : b.keys[j])
                    if (!k.empty() && k == other)
                        return "key '" + k + "' is bound to both " + std::string(NAMES[i]) +
                               " and " + std::string(NAMES[j]);
            if (!b.buttons[i].empty() && b.buttons[i] == b.buttons[j])
                return "button '" + b.buttons[i] + "' is bound to both " + std::string(NAMES[i]) +
                       " and " + std::string(NAMES[j]);
        }
    }
    return {};
}

Rebound rebind_key(Bindings& b, Control c, std::string_view key) {
    const std::string name = normal_key(lower(key));
    if (name.empty())
        return {"bad key '" + shown(key) + "' for " + std::string(NAMES[index(c)]), {}};
    // The clash test needs the complete new set, so the change is tried on a copy and b stays as
    // it was on refusal.
    Bindings moved = b;
    moved.keys[index(c)] = {name, ""};
    std::string conflict = binding_conflict(moved);
    if (!conflict.empty()) {
        // Looked up in the old bindings, because in the new ones both controls have the key.
        // Giving the default "left" key to fire reports left as the holder.
        const std::optional<Control> had = control_for_key(b, name);
        return {std::move(conflict), had != c ? had : std::nullopt};
    }
    b = std::move(moved);
    return {};
}

Rebound rebind_button(Bindings& b, Control c, std::string_view button) {
    Bindings moved = b;
    std::string problem = bind_button(moved, control_name(c), button);
    if (problem.empty()) problem = binding_conflict(moved);
    if (!problem.empty()) {
        const std::optional<Control> had = control_for_button(b, button);
        return {std::move(problem), had != c ? had : std::nullopt};
    }
    b = std::move(moved);
    return {};
}

// Writes values in the form bind_keys and bind_button accept. The key lines come before the pad
// lines, and bindings equal to the defaults give "".
std::string bindings_text(const Bindings& b) {
    const Bindings& d = default_bindings();
    std::string out;
    for (size_t i = 0; i < CONTROL_COUNT; ++i) {
        if (b.keys[i] == d.keys[i]) continue;
        out += "key." + std::string(NAMES[i]) + "=" + b.keys[i][0];
        for (size_t m = 1; m < KEYS_PER_CONTROL; ++m)
            if (!b.keys[i][m].empty()) out += "," + b.keys[i][m];
        out += "\n";
    }
    // A removed button is written as an empty value, such as "pad.fire=", which bind_button reads
    // as no button.
    for (size_t i = 0; i < CONTROL_COUNT; ++i)
        if (b.buttons[i] != d.buttons[i])
            out += "pad." + std::string(NAMES[i]) + "=" + b.buttons[i] + "\n";
    return out;
}

} // namespace qv
