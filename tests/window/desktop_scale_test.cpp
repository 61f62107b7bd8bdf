// Sharp scaling on the CPU: the picture it makes is the whole-factor
// enlargement filtered linearly, and redoing only what changed gives the same
// picture as scaling the whole screen again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/desktop/sharp_scale.h"

namespace qv {
namespace {

// The enlarged screen filtered linearly, in doubles: the sample position of
// output pixel j, clamped, blends enlarged pixels floor(s) and floor(s)+1.
void axis(int j, int native, int factor, int out, int& a, int& b, double& t) {
    const int big = native * factor;
    double s = (j + 0.5) * big / out - 0.5;
    s = std::fmin(std::fmax(s, 0.0), big - 1.0);
    const int r0 = static_cast<int>(std::floor(s));
    a = r0 / factor;
    b = std::min(r0 + 1, big - 1) / factor;
    t = s - r0;
}

double reference_channel(const std::vector<uint32_t>& screen, Size size, Size pic, int x, int y,
                         int shift) {
    const Size f = prescale_factors(size, pic);
    int x0, x1, y0, y1;
    double tx, ty;
    axis(x, size.w, f.w, pic.w, x0, x1, tx);
    axis(y, size.h, f.h, pic.h, y0, y1, ty);
    const auto c = [&](int px, int py) {
        return static_cast<double>((screen[static_cast<size_t>(py * size.w + px)] >> shift) & 0xFF);
    };
    const double top = c(x0, y0) + tx * (c(x1, y0) - c(x0, y0));
    const double bottom = c(x0, y1) + tx * (c(x1, y1) - c(x0, y1));
    return top + ty * (bottom - top);
}

std::vector<uint32_t> random_screen(Size s, std::mt19937& rng) {
    std::vector<uint32_t> px(static_cast<size_t>(s.w * s.h));
    for (uint32_t& p : px)
        p = 0xFF000000u | (rng() & 0xFFFFFFu);
    return px;
}

// A scaler with its picture drawn into a buffer of its own (rows `pitch`
// apart, wider than the picture so writes outside it show).
struct Scaled {
    SharpScaler s;
    size_t pitch = 0;
    std::vector<uint32_t> out;
    std::vector<Rect> rects;

    Scaled(Size screen, Size picture) {
        sharp_scaler_init(s, screen, picture);
        pitch = static_cast<size_t>(picture.w) + 3;
        out.assign(pitch * static_cast<size_t>(picture.h), 0x12345678u);
    }
    void scale(const std::vector<uint32_t>& screen, const std::vector<Span>& changed) {
        rects.clear();
        sharp_scale(s, screen.data(), changed.data(), out.data(), pitch, rects);
    }
    void scale_all(const std::vector<uint32_t>& screen) {
        scale(screen, std::vector<Span>(static_cast<size_t>(s.screen.h), Span{0, s.screen.w - 1}));
    }
    uint32_t at(int x, int y) const { return out[static_cast<size_t>(y) * pitch + x]; }
};

struct ScaleCase {
    Size screen, picture;
};

// Fullscreen at 1920x1080 (a 1440x1080 picture) for small modes, a picture
// smaller than the screen, and whole factors.
const ScaleCase SCALE_CASES[] = {
    {{64, 48}, {144, 108}}, {{64, 20}, {80, 60}},  {{64, 35}, {144, 108}},
    {{80, 60}, {64, 48}},   {{64, 48}, {128, 96}}, {{72, 35}, {64, 48}},
};

TEST(DesktopSharpScale, MatchesTheEnlargedScreenFilteredLinearly) {
    std::mt19937 rng(5);
    for (const ScaleCase& c : SCALE_CASES) {
        const std::vector<uint32_t> screen = random_screen(c.screen, rng);
        Scaled sc(c.screen, c.picture);
        sc.scale_all(screen);
        double worst = 0;
        for (int y = 0; y < c.picture.h; ++y)
            for (int x = 0; x < c.picture.w; ++x)
                for (int shift : {0, 8, 16}) {
                    const double want = reference_channel(screen, c.screen, c.picture, x, y, shift);
                    const auto got = static_cast<double>((sc.at(x, y) >> shift) & 0xFF);
                    worst = std::fmax(worst, std::fabs(got - want));
                }
        EXPECT_LE(worst, 2.0) << c.screen.w << "x" << c.screen.h << " -> " << c.picture.w << "x"
                              << c.picture.h;
        for (int y = 0; y < c.picture.h; ++y)
            EXPECT_EQ(sc.at(c.picture.w, y), 0x12345678u) << "wrote past the picture, row " << y;
    }
}

TEST(DesktopSharpScale, WholeFactorsCopyPixelsAndKeepRowsEqual) {
    // 640x200 in an 800x600 picture: every screen row is exactly three
    // picture rows; columns (1.25 wide) blend at their edges.
    const std::vector<SharpTap> rows = sharp_taps(200, 3, 600);
    for (int j = 0; j < 600; ++j) {
        EXPECT_EQ(rows[static_cast<size_t>(j)].first, j / 3) << j;
        EXPECT_EQ(rows[static_cast<size_t>(j)].weight, 0) << j;
    }
    const std::vector<SharpTap> cols = sharp_taps(640, 2, 800);
    EXPECT_EQ(cols.front().first, 0);
    EXPECT_EQ(cols.back().first, 639);
}

TEST(DesktopSharpScale, RedoingWhatChangedGivesTheWholePicture) {
    std::mt19937 rng(9);
    for (const ScaleCase& c : SCALE_CASES) {
        std::vector<uint32_t> screen = random_screen(c.screen, rng);
        Scaled live(c.screen, c.picture);
        live.scale_all(screen);
        for (int round = 0; round < 30; ++round) {
            // A few rectangles change (one pixel, a band, the edges).
            std::vector<Span> changed(static_cast<size_t>(c.screen.h));
            for (int k = 0; k < 1 + round % 3; ++k) {
                const int y0 = static_cast<int>(rng() % static_cast<uint32_t>(c.screen.h));
                const int y1 = std::min(c.screen.h - 1, y0 + static_cast<int>(rng() % 5u));
                const int x0 = static_cast<int>(rng() % static_cast<uint32_t>(c.screen.w));
                const int x1 = std::min(c.screen.w - 1, x0 + static_cast<int>(rng() % 9u));
                for (int y = y0; y <= y1; ++y) {
                    for (int x = x0; x <= x1; ++x)
                        screen[static_cast<size_t>(y * c.screen.w + x)] = 0xFF000000u | rng();
                    Span& s = changed[static_cast<size_t>(y)];
                    s = s.last < s.first ? Span{x0, x1}
                                         : Span{std::min(s.first, x0), std::max(s.last, x1)};
                }
            }
            const std::vector<uint32_t> before = live.out;
            live.scale(screen, changed);
            Scaled fresh(c.screen, c.picture);
            fresh.scale_all(screen);
            ASSERT_EQ(live.out, fresh.out) << c.screen.w << "x" << c.screen.h << " round " << round;
            // Every pixel that changed lies in a reported rectangle.
            for (int y = 0; y < c.picture.h; ++y)
                for (int x = 0; x < c.picture.w; ++x) {
                    const size_t i = static_cast<size_t>(y) * live.pitch + static_cast<size_t>(x);
                    if (before[i] == live.out[i]) continue;
                    bool covered = false;
                    for (const Rect& r : live.rects)
                        covered =
                            covered || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
                    ASSERT_TRUE(covered) << "pixel " << x << "," << y << " round " << round;
                }
        }
    }
}

TEST(DesktopSharpScale, NothingChangedWritesNothing) {
    Scaled sc({64, 48}, {144, 108});
    std::mt19937 rng(3);
    const std::vector<uint32_t> screen = random_screen({64, 48}, rng);
    sc.scale_all(screen);
    std::fill(sc.out.begin(), sc.out.end(), 0u);
    sc.scale(screen, std::vector<Span>(48));
    EXPECT_TRUE(sc.rects.empty());
    EXPECT_EQ(std::count(sc.out.begin(), sc.out.end(), 0u), static_cast<long>(sc.out.size()));
}

} // namespace
} // namespace qv
