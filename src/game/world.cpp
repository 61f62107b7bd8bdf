/*
 * Holds the slower paths of the world's arithmetic, for doubles beyond 32 bits, along with the
 * table of scaled lengths and the decimal text.
 */
#include "game/world.h"

#include "game/game.h"

#include <cmath>
#include <cstdio>

namespace qv {

namespace {
// Keeps the low 16 bits of an integral-valued double of any size.
int16_t low16_of_integral(double v) {
    if (!std::isfinite(v)) return 0;
    if (std::fabs(v) < 2147483648.0) return wrap16(static_cast<int32_t>(v));
    // The remainder keeps the low 16 bits: -2147483649.0 leaves -1, which becomes 65535 and wraps
    // back to -1.
    double m = std::fmod(v, 65536.0);
    if (m < 0) m += 65536.0;
    return wrap16(static_cast<int32_t>(m));
}
} // namespace

int16_t round16_of_any(double x) {
    return low16_of_integral(std::round(x));
}

int16_t trunc16_of_any(double x) {
    return low16_of_integral(std::trunc(x));
}

void refresh_scaled_lengths(ScaledLengths& s, double scale) {
    s.scale = scale;
    for (int k = 0; k <= ScaledLengths::MAX_LENGTH; ++k)
        s.of[static_cast<size_t>(k)] = round16(k * scale);
}

int str_width(int32_t v, int w, char* out, int cap) {
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(v));
    int len = n < w ? w : n;
    // Text too long for the buffer loses its last characters: 12345 with cap 4 gives 123. The
    // terminator needs cap to be at least 1.
    if (len > cap - 1) len = cap - 1;
    const int pad = len - n > 0 ? len - n : 0;
    for (int i = 0; i < pad; ++i)
        out[i] = ' ';
    for (int i = pad; i < len; ++i)
        out[i] = digits[i - pad];
    out[len] = '\0';
    return len;
}

} // namespace qv
