#include "driver/view.h"

#include <algorithm>

namespace qv {

namespace {

// Room kept for a title bar, borders and panels.
constexpr int FRAME_MARGIN_X = 32;
constexpr int FRAME_MARGIN_Y = 64;

int ceil_div(int num, int den) {
    return (num + den - 1) / den;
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
