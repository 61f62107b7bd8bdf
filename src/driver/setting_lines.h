// The `name = value` lines of a settings file: blank lines and lines starting
// with '#' are skipped; spaces and tabs around a line, its name and its value
// (and a trailing '\r') are dropped.
#pragma once

#include <string>
#include <string_view>

namespace qv {

inline std::string_view trimmed_setting(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

struct SettingLine {
    std::string where;       // "line N: ", to start a problem with
    std::string_view line;   // the whole line, trimmed
    bool has_equals = false; // name and value are empty without one
    std::string_view name;
    std::string_view value;
};

// Hands each setting line to `each`, which returns a problem (empty when the
// line is fine); the first problem stops the reading and is returned.
template <typename Each>
std::string read_setting_lines(std::string_view text, Each each) {
    int number = 0;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        const std::string_view raw = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++number;
        SettingLine s;
        s.line = trimmed_setting(raw);
        if (s.line.empty() || s.line.front() == '#') continue;
        s.where = "line " + std::to_string(number) + ": ";
        const size_t eq = s.line.find('=');
        s.has_equals = eq != std::string_view::npos;
        if (s.has_equals) {
            s.name = trimmed_setting(s.line.substr(0, eq));
            s.value = trimmed_setting(s.line.substr(eq + 1));
        }
        if (std::string problem = each(s); !problem.empty()) return problem;
    }
    return {};
}

} // namespace qv
