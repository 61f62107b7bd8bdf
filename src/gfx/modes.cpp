#include "gfx/modes.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace qv {

std::string mode_text(Mode m) {
    return std::to_string(m.width) + "x" + std::to_string(m.height);
}

bool is_supported_mode(Mode m) {
    return std::any_of(std::begin(SUPPORTED_MODES), std::end(SUPPORTED_MODES),
                       [m](Mode s) { return s.width == m.width && s.height == m.height; });
}

bool parse_mode(std::string_view text, Mode& out, std::string& error) {
    std::string list;
    for (Mode m : SUPPORTED_MODES)
        list += (list.empty() ? "" : ", ") + mode_text(m);
    // One way to write a mode, as the list does and the replay files must:
    // a lowercase x between two numbers without signs or leading zeros.
    const auto x = text.find('x');
    Mode m;
    bool ok = x != std::string_view::npos && x > 0 && x + 1 < text.size();
    if (ok) {
        const char* b = text.data();
        auto r1 = std::from_chars(b, b + x, m.width);
        auto r2 = std::from_chars(b + x + 1, b + text.size(), m.height);
        ok = r1.ec == std::errc() && r1.ptr == b + x && r2.ec == std::errc() &&
             r2.ptr == b + text.size() && mode_text(m) == text;
    }
    if (!ok) {
        error = "bad mode '" + std::string(text) + "': expected WIDTHxHEIGHT, one of " + list;
        return false;
    }
    if (!is_supported_mode(m)) {
        error = "unsupported mode " + mode_text(m) + ": the game's 16-bit arithmetic holds for " +
                list + " only";
        return false;
    }
    out = m;
    return true;
}

} // namespace qv
