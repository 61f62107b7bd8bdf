/*
 * Scales the changed parts of the screen in two passes, across into s.wide and then down into the
 * output. sharp_taps works out which one or two screen pixels each output position blends;
 * sharp_scaler_init stores that for both axes and must run before sharp_scale, and again when
 * either size changes. s.wide keeps its rows between calls, so a changed row can be blended with
 * an unchanged neighbour without scaling that one again.
 */
#include "platform/desktop/sharp_scale.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// a + (b - a) * weight / 256 in each of the three colour bytes, rounded.
uint32_t blend(uint32_t a, uint32_t b, int weight) {
    if (weight == 0 || a == b) return a;
    const auto w = static_cast<uint32_t>(weight);
    const uint32_t v = 256 - w;
    // Red and blue share one multiplication. Each product is at most 255 * 256, and with the 0x80
    // for rounding it still fits 16 bits, so blue cannot carry into red. Blending 0 and 255 at
    // weight 128 gives (32640 + 128) >> 8 = 128.
    const uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
    const uint32_t g = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * w + 0x008000u) >> 8) & 0x00FF00u;
    return 0xFF000000u | rb | g;
}

// The output positions that read any of the screen positions in `in`. Both
// taps only move forwards along the axis, so they are one run.
Span readers(const std::vector<SharpTap>& taps, Span in) {
    if (in.last < in.first) return {};
    // Finds the first tap whose second position reaches the span, then the end of those whose
    // first position is not past it. For taps (0,0), (0,1), (1,1) and the span 1..1 this gives
    // outputs 1..2. If no tap reads the span, the result comes out empty.
    const auto lo = std::partition_point(taps.begin(), taps.end(),
                                         [&](const SharpTap& t) { return t.second < in.first; });
    const auto hi =
        std::partition_point(lo, taps.end(), [&](const SharpTap& t) { return t.first <= in.last; });
    return {static_cast<int>(lo - taps.begin()), static_cast<int>(hi - taps.begin()) - 1};
}

Span join(Span a, Span b) {
    if (a.last < a.first) return b;
    if (b.last < b.first) return a;
    // The result also covers any gap between the two spans.
    return {std::min(a.first, b.first), std::max(a.last, b.last)};
}

} // namespace

std::vector<SharpTap> sharp_taps(int screen, int factor, int size) {
    std::vector<SharpTap> taps(static_cast<size_t>(std::max(size, 0)));
    if (screen <= 0 || factor <= 0 || size <= 0) return taps;
    const int big = screen * factor;
    for (int j = 0; j < size; ++j) {
        // The output pixel's centre in the enlarged screen, between the
        // centres of the two enlarged pixels it blends.
        double at = (j + 0.5) * big / size - 0.5;
        // When the picture is larger than the enlarged screen, the outermost centres fall outside
        // it; clamping makes them repeat the edge pixel.
        at = std::clamp(at, 0.0, static_cast<double>(big - 1));
        const int r0 = static_cast<int>(std::floor(at));
        const int r1 = std::min(r0 + 1, big - 1);
        SharpTap& t = taps[static_cast<size_t>(j)];
        // For 2 screen pixels, factor 2 and size 3, the centres are at about 0.17, 1.5 and 2.83.
        // The first and last lie within one screen pixel and get weight 0; the middle one blends
        // pixels 0 and 1 at weight 128.
        t.first = r0 / factor;
        t.second = r1 / factor;
        t.weight = t.first == t.second ? 0 : static_cast<int>(std::lround((at - r0) * 256));
        // Rounding can lift the weight to 256, meaning the second pixel alone. That pixel then
        // moves into `first` with weight 0, the form that sharp_scale copies without blending.
        if (t.weight == 256) t.first = t.second;
        if (t.weight == 0 || t.weight == 256) {
            t.second = t.first;
            t.weight = 0;
        }
    }
    return taps;
}

void sharp_scaler_init(SharpScaler& s, Size screen, Size picture) {
    const Size f = prescale_factors(screen, picture);
    s.screen = screen;
    s.picture = picture;
    s.columns = sharp_taps(screen.w, f.w, picture.w);
    s.rows = sharp_taps(screen.h, f.h, picture.h);
    // The rows start black, not scaled, so the first sharp_scale after this must be told that all
    // columns changed, as present_in_surface does.
    s.wide.assign(static_cast<size_t>(screen.h) * static_cast<size_t>(picture.w), 0xFF000000u);
    s.wide_changed.assign(static_cast<size_t>(screen.h), Span{});
}

void sharp_scale(SharpScaler& s, const uint32_t* colours, const Span* changed, uint32_t* out,
                 size_t pitch, std::vector<Rect>& rects) {
    const auto pw = static_cast<size_t>(s.picture.w);
    const auto sw = static_cast<size_t>(s.screen.w);
    if (pw == 0 || s.wide_changed.size() != static_cast<size_t>(s.screen.h)) return;
    // Across: each changed screen row, where its changed pixels are read.
    for (int y = 0; y < s.screen.h; ++y) {
        Span& done = s.wide_changed[static_cast<size_t>(y)];
        const Span in = changed[y];
        // The limits keep the tap lookup within the screen row. Assigning for unchanged rows too
        // clears the span left by the previous call.
        done = readers(s.columns, {std::max(in.first, 0), std::min(in.last, s.screen.w - 1)});
        const uint32_t* src = colours + static_cast<size_t>(y) * sw;
        uint32_t* dst = s.wide.data() + static_cast<size_t>(y) * pw;
        for (int x = done.first; x <= done.last; ++x) {
            const SharpTap& t = s.columns[static_cast<size_t>(x)];
            dst[x] = blend(src[t.first], src[t.second], t.weight);
        }
    }
    // Down: each picture row from the one or two rows it reads, where they
    // changed; consecutive changed rows make one rectangle.
    Rect band;
    const auto close_band = [&] {
        if (band.h > 0) rects.push_back(band);
        band = {};
    };
    for (int j = 0; j < s.picture.h; ++j) {
        const SharpTap& t = s.rows[static_cast<size_t>(j)];
        // A picture row is out of date if either row it reads has changed, so it is redone over
        // the columns of both.
        const Span cols = join(s.wide_changed[static_cast<size_t>(t.first)],
                               s.wide_changed[static_cast<size_t>(t.second)]);
        if (cols.last < cols.first) {
            close_band();
            continue;
        }
        const uint32_t* a = s.wide.data() + static_cast<size_t>(t.first) * pw;
        const uint32_t* b = s.wide.data() + static_cast<size_t>(t.second) * pw;
        uint32_t* dst = out + static_cast<size_t>(j) * pitch;
        if (t.weight == 0) {
            std::copy(a + cols.first, a + cols.last + 1, dst + cols.first);
        } else {
            for (int x = cols.first; x <= cols.last; ++x)
                dst[x] = blend(a[x], b[x], t.weight);
        }
        if (band.h == 0) {
            band = {cols.first, j, cols.last - cols.first + 1, 1};
        } else {
            // The band grows to enclose each new row: columns 4..7 followed by 6..12 give x 4 and
            // width 9.
            const int right = std::max(band.x + band.w, cols.last + 1);
            band.x = std::min(band.x, cols.first);
            band.w = right - band.x;
            ++band.h;
        }
    }
    // A band that reaches the bottom row has no unchanged row after it to close it.
    close_band();
}

} // namespace qv
