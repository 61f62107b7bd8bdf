#include "driver/real_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qv {

namespace {

// One more in the last digit of "[-]d.ddde[+-]XX"; false when that carries
// out of the first digit (9.99 -> 10.0), where the text gets no shorter.
bool next_up(char* t) {
    const char* e = std::strchr(t, 'e');
    for (char* c = t + (e - t) - 1; c >= t; --c) {
        if (*c == '.') continue;
        if (*c == '-') return false;
        if (*c != '9') {
            ++*c;
            return true;
        }
        *c = '0';
    }
    return false;
}

} // namespace

void append_real_portable(std::string& out, double v) {
    if (std::isnan(v)) {
        out += std::signbit(v) ? "-nan" : "nan";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-inf" : "inf";
        return;
    }
    if (v == 0) {
        out += std::signbit(v) ? "-0" : "0";
        return;
    }
    // The fewest significant digits that read back as v: the correctly
    // rounded ones, or (just above a power of two, where the doubles below
    // lie closer together) the next ones up.
    char buf[40];
    for (int p = 1; p <= 17; ++p) {
        std::snprintf(buf, sizeof buf, "%.*e", p - 1, v);
        if (std::strtod(buf, nullptr) == v) break;
        if (next_up(buf) && std::strtod(buf, nullptr) == v) break;
    }
    const char* s = buf;
    if (*s == '-') {
        out += '-';
        ++s;
    }
    std::string digits;
    for (; *s != 'e'; ++s)
        if (*s != '.') digits += *s;
    const int exp = std::atoi(s + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int n = static_cast<int>(digits.size());
    const int fixed_len = exp >= n - 1 ? exp + 1 : exp >= 0 ? n + 1 : n + 1 - exp;
    const int scientific_len = n + (n > 1 ? 1 : 0) + 2 + (std::abs(exp) >= 100 ? 3 : 2);
    if (fixed_len > scientific_len) {
        out += digits[0];
        if (n > 1) {
            out += '.';
            out.append(digits, 1);
        }
        char e[16];
        std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
        out += e;
    } else if (exp >= n - 1) {
        // A whole number: to_chars writes its exact value.
        char whole[320];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(v));
        out += whole;
    } else if (exp >= 0) {
        out.append(digits, 0, static_cast<size_t>(exp) + 1);
        out += '.';
        out.append(digits, static_cast<size_t>(exp) + 1);
    } else {
        out += "0.";
        out.append(static_cast<size_t>(-exp - 1), '0');
        out += digits;
    }
}

void append_real(std::string& out, double v) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
#else
    append_real_portable(out, v);
#endif
}

} // namespace qv
