#include "driver/view.h"

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

// Room kept for a title bar, borders and panels.
constexpr int FRAME_MARGIN_X = 32;
constexpr int FRAME_MARGIN_Y = 64;

int ceil_div(int num, int den) {
    return (num + den - 1) / den;
}

// The output pixels out_lo..out_hi-1 that read enlarged pixels lo..hi-1 when
// `big` of them are filtered into `out` (big >= out): output pixel d samples
// the two around (d + 0.5) * big / out - 0.5, so only those from
// floor(lo * out / big) up to ceil(hi * out / big) - 1 can change; one more on
// each side to spare for a filter that rounds its sampling positions.
void filtered_span(int lo, int hi, int big, int out, int& out_lo, int& out_hi) {
    if (big == out) {
        out_lo = lo;
        out_hi = hi;
        return;
    }
    const long long b = big, o = out;
    out_lo = static_cast<int>(std::max(0LL, lo * o / b - 1));
    out_hi = static_cast<int>(std::min(o, (hi * o + b - 1) / b + 1));
}

} // namespace

Rect picture_rect(Size output) {
    if (output.w <= 0 || output.h <= 0) return {};
    Rect r;
    if (static_cast<long long>(output.w) * 3 <= static_cast<long long>(output.h) * 4) {
        r.w = output.w;
        r.h = static_cast<int>(static_cast<long long>(output.w) * 3 / 4);
    } else {
        r.h = output.h;
        r.w = static_cast<int>(static_cast<long long>(output.h) * 4 / 3);
    }
    r.x = (output.w - r.w) / 2;
    r.y = (output.h - r.h) / 2;
    return r;
}

Size prescale_factors(Size screen, Size picture) {
    if (screen.w <= 0 || screen.h <= 0) return {1, 1};
    return {std::max(1, ceil_div(picture.w, screen.w)), std::max(1, ceil_div(picture.h, screen.h))};
}

int changed_bands(const uint8_t* before, const uint8_t* after, Size screen, int join_rows,
                  Rect* bands, int max_bands) {
    const auto w = static_cast<size_t>(std::max(0, screen.w));
    int count = 0;
    int last_row = 0;   // the open band's last changed row
    int x0 = 0, x1 = 0; // its leftmost and rightmost changed column
    for (int y = 0; y < screen.h && max_bands > 0; ++y) {
        const uint8_t* a = before + static_cast<size_t>(y) * w;
        const uint8_t* b = after + static_cast<size_t>(y) * w;
        if (std::memcmp(a, b, w) == 0) continue;
        if (count == 0 || (y - last_row > join_rows && count < max_bands)) {
            if (count > 0)
                bands[count - 1] = {x0, bands[count - 1].y, x1 - x0 + 1,
                                    last_row - bands[count - 1].y + 1};
            bands[count++] = {0, y, 0, 0};
            x0 = screen.w;
            x1 = -1;
        }
        last_row = y;
        // Only columns outside the band's span so far can widen it.
        for (int x = 0; x < x0; ++x)
            if (a[x] != b[x]) {
                x0 = x;
                break;
            }
        for (int x = screen.w - 1; x > x1; --x)
            if (a[x] != b[x]) {
                x1 = x;
                break;
            }
    }
    if (count > 0)
        bands[count - 1] = {x0, bands[count - 1].y, x1 - x0 + 1, last_row - bands[count - 1].y + 1};
    return count;
}

Rect shown_rect(Rect changed, Size screen, Size f, Rect picture) {
    if (changed.w <= 0 || changed.h <= 0 || screen.w <= 0 || screen.h <= 0 || picture.w <= 0 ||
        picture.h <= 0)
        return {};
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    filtered_span(changed.x * f.w, (changed.x + changed.w) * f.w, screen.w * f.w, picture.w, x0,
                  x1);
    filtered_span(changed.y * f.h, (changed.y + changed.h) * f.h, screen.h * f.h, picture.h, y0,
                  y1);
    return {picture.x + x0, picture.y + y0, x1 - x0, y1 - y0};
}

Size window_size_for_scale(int scale) {
    const int s = std::max(1, scale);
    return {PICTURE_UNIT.w * s, PICTURE_UNIT.h * s};
}

int default_window_scale(Size usable_desktop) {
    int scale = 1;
    while (true) {
        const Size next = window_size_for_scale(scale + 1);
        if (next.w + FRAME_MARGIN_X > usable_desktop.w ||
            next.h + FRAME_MARGIN_Y > usable_desktop.h)
            return scale;
        ++scale;
    }
}

int fitting_window_scale(int scale, Size usable_desktop) {
    if (usable_desktop.w <= 0 || usable_desktop.h <= 0) return std::max(1, scale);
    int s = std::max(1, scale);
    while (s > 1 && (window_size_for_scale(s).w > usable_desktop.w ||
                     window_size_for_scale(s).h > usable_desktop.h))
        --s;
    return s;
}

} // namespace qv
