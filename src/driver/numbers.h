// Decimal numbers as the command line, the page's parameters, key scripts and
// replay files write them: digits only, no sign, no leading zero (but "0"
// itself), at most `max`.
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

namespace qv {

inline bool parse_decimal(std::string_view text, uint64_t max, uint64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    if (text.size() > 1 && text[0] == '0') return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    uint64_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v > max) return false;
    out = v;
    return true;
}

template <typename T>
bool parse_decimal_as(std::string_view text, uint64_t max, T& out) {
    uint64_t v = 0;
    if (!parse_decimal(text, max, v)) return false;
    out = static_cast<T>(v);
    return true;
}

} // namespace qv
