/*
 * Turns settings text into a Settings value and back. parse_settings gives read_setting_lines a
 * lambda that changes a local Settings line by line, and that copy reaches the result only when no
 * line was refused and the bindings do not clash. settings_text writes muted, volume and palette
 * under the names the parser matches, then adds the bindings' own text.
 */
#include "driver/settings.h"

#include "driver/numbers.h"
#include "driver/setting_lines.h"

namespace qv {

namespace {

// A quoted piece of the file, safe to print on one line.
std::string shown(std::string_view s) {
    std::string out;
    // The cast matters where char is signed: a byte from 0x80 up would be negative, count as below
    // 0x20 and turn into '?'.
    for (char c : s.substr(0, 40))
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return out + (s.size() > 40 ? "..." : "");
}

} // namespace

SettingsRead parse_settings(std::string_view text) {
    // Starts with default settings and stays so on both early returns below, which set only the
    // problem.
    SettingsRead r;
    Settings s;
    // An empty string from the lambda means go on. A repeated muted, volume or palette line
    // overwrites the earlier one.
    r.problem = read_setting_lines(text, [&s](const SettingLine& l) -> std::string {
        const std::string& where = l.where;
        if (!l.has_equals) return where + "expected name=value, got '" + shown(l.line) + "'";
        const std::string_view name = l.name;
        const std::string_view value = l.value;
        if (name == "muted") {
            if (value != "0" && value != "1")
                return where + "bad muted '" + shown(value) + "': expected 0 or 1";
            s.muted = value == "1";
        } else if (name == "volume") {
            int volume = 0;
            if (!parse_decimal_as(value, MAX_VOLUME, volume))
                return where + "bad volume '" + shown(value) +
                       "': expected a whole number from 0 to 100";
            s.volume = volume;
        } else if (name == "palette") {
            const std::optional<PaletteName> p = palette_from_word(value);
            if (!p)
                return where + "bad palette '" + shown(value) + "': expected " +
                       std::string(palette_words());
            s.palette = *p;
        } else if (name.substr(0, 4) == "key." || name.substr(0, 4) == "pad.") {
            // Both prefixes are four characters long, so one cut gives the control's name and the
            // first letter picks the binder.
            const std::string_view control = name.substr(4);
            const std::string e = name[0] == 'k' ? bind_keys(s.bindings, control, value)
                                                 : bind_button(s.bindings, control, value);
            if (!e.empty()) return where + e;
        } else {
            return where + "unknown setting '" + shown(name) + "'";
        }
        return {};
    });
    if (!r.problem.empty()) return r;
    // Checked on the finished bindings rather than line by line, so this problem gets no "line N:
    // " in front here.
    if (const std::string e = binding_conflict(s.bindings); !e.empty()) {
        r.problem = e;
        return r;
    }
    r.settings = s;
    return r;
}

std::string settings_text(const Settings& s) {
    return "# quilvarendos settings\nmuted=" + std::string(s.muted ? "1" : "0") +
           "\nvolume=" + std::to_string(s.volume) +
           "\npalette=" + std::string(palette_word(s.palette)) + "\n" + bindings_text(s.bindings);
}

} // namespace qv
