#include "driver/settings.h"

#include "driver/numbers.h"

namespace qv {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A quoted piece of the file, safe to print on one line.
std::string shown(std::string_view s) {
    std::string out;
    for (char c : s.substr(0, 40))
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return out + (s.size() > 40 ? "..." : "");
}

} // namespace

SettingsRead parse_settings(std::string_view text) {
    SettingsRead r;
    Settings s;
    int line_number = 0;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        const std::string_view raw = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++line_number;
        const std::string_view line = trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        const std::string where = "line " + std::to_string(line_number) + ": ";
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            r.problem = where + "expected name=value, got '" + shown(line) + "'";
            return r;
        }
        const std::string_view name = trimmed(line.substr(0, eq));
        const std::string_view value = trimmed(line.substr(eq + 1));
        if (name == "muted") {
            if (value != "0" && value != "1") {
                r.problem = where + "bad muted '" + shown(value) + "': expected 0 or 1";
                return r;
            }
            s.muted = value == "1";
        } else if (name == "volume") {
            int volume = 0;
            if (!parse_decimal_as(value, MAX_VOLUME, volume)) {
                r.problem = where + "bad volume '" + shown(value) +
                            "': expected a whole number from 0 to 100";
                return r;
            }
            s.volume = volume;
        } else if (name.substr(0, 4) == "key." || name.substr(0, 4) == "pad.") {
            const std::string_view control = name.substr(4);
            const std::string e = name[0] == 'k' ? bind_keys(s.bindings, control, value)
                                                 : bind_button(s.bindings, control, value);
            if (!e.empty()) {
                r.problem = where + e;
                return r;
            }
        } else {
            r.problem = where + "unknown setting '" + shown(name) + "'";
            return r;
        }
    }
    if (const std::string e = binding_conflict(s.bindings); !e.empty()) {
        r.problem = e;
        return r;
    }
    r.settings = s;
    return r;
}

std::string settings_text(const Settings& s) {
    return "# quilvarendos settings\nmuted=" + std::string(s.muted ? "1" : "0") +
           "\nvolume=" + std::to_string(s.volume) + "\n" + bindings_text(s.bindings);
}

} // namespace qv
