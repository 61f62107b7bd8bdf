// The screen's kept CRC (screen_crc) against the CRC of every byte
// (framebuffer_crc): whole games in every mode, asked every frame or now and
// then, and the device's operations at random, clipped or not, on and off
// the screen. One missed span and the two part ways for good.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>

#include "game/game.h"
#include "game/startup.h"
#include "gfx/crc.h"
#include "gfx/device.h"
#include "gfx/figure.h"
#include "test_support.h"

namespace qv {
namespace {

// The kept CRC natively, and by table look-ups only as the WebAssembly
// build works it out.
using KeptCrcOf = uint32_t (*)(const Device&);
constexpr std::pair<const char*, KeptCrcOf> KEPT_CRCS[] = {{"native", screen_crc},
                                                           {"portable", screen_crc_portable}};

struct GameCase {
    uint32_t seed;
    bool logging;      // the random draws logged, as a trace has them
    uint64_t interval; // frames between two looks at the CRC
};

class KeptCrcGames : public ::testing::TestWithParam<Mode> {};

TEST_P(KeptCrcGames, EqualsTheWholeScreensCrcThroughWholeGames) {
    // Whole games, but not the rare one the autopilot never loses.
    constexpr uint64_t MAX_FRAMES = 6000;
    const GameCase cases[] = {{4, false, 1}, {7, true, 1}, {1, false, 13}};
    for (const auto& [name, kept_crc] : KEPT_CRCS)
        for (const GameCase& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << name << ", seed " << c.seed << ", every " << c.interval);
            auto g = std::make_unique<Game>();
            g->dev.display = GetParam();
            g->rng.logging = c.logging;
            StartOptions so;
            so.seed = c.seed;
            so.autopilot = true;
            ASSERT_TRUE(start_game(*g, so).ok);
            ASSERT_EQ(kept_crc(g->dev), framebuffer_crc(g->dev));
            while (step_game(*g) == GameEnd::none && g->frame < MAX_FRAMES) {
                if (g->frame % c.interval == 0) {
                    ASSERT_EQ(kept_crc(g->dev), framebuffer_crc(g->dev)) << "frame " << g->frame;
                }
            }
            EXPECT_EQ(kept_crc(g->dev), framebuffer_crc(g->dev)) << "the last frame";
            EXPECT_GT(g->frame, 1000u) << "a whole game";
        }
}

INSTANTIATE_TEST_SUITE_P(Displays, KeptCrcGames, ::testing::ValuesIn(SUPPORTED_MODES),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(KeptCrc, FollowsEveryOperationOnAndOffTheScreen) {
    std::mt19937 rng(2027);
    const auto any = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    for (const auto& [name, kept_crc] : KEPT_CRCS)
        for (Mode m : SUPPORTED_MODES) {
            SCOPED_TRACE(::testing::Message() << name << ", " << ::testing::PrintToString(m));
            Device d;
            d.display = m;
            int16_t driver = DETECT, mode = 0;
            INITGRAPH(d, driver, mode, "");
            ASSERT_EQ(GRAPHRESULT(d), GROK);
            ASSERT_EQ(kept_crc(d), framebuffer_crc(d));
            Figure ring;
            begin_figure(ring, d);
            add_circle(ring, d, 20);
            add_circle(ring, d, 9);
            add_line(ring, -25, 0, 25, 0);
            end_figure(ring);
            const int w = m.width, h = m.height;
            for (int i = 0; i < 3000; ++i) {
                // Mostly on the screen, some of it off by a little or by much.
                const auto x = [&] { return any(-w / 4, w + w / 4); };
                const auto y = [&] { return any(-h / 4, h + h / 4); };
                const int op = any(0, 9);
                SETCOLOR(d, static_cast<uint8_t>(any(0, 15)));
                switch (op) {
                case 0:
                    SETVIEWPORT(d, any(-20, w / 2), any(-20, h / 2), any(w / 2, w + 20),
                                any(h / 2, h + 20), static_cast<int16_t>(any(0, 1)));
                    break;
                case 1:
                    LINE(d, x(), y(), x(), y());
                    break;
                case 2:
                    RECTANGLE(d, x(), y(), x(), y());
                    break;
                case 3:
                    CIRCLE(d, x(), y(),
                           static_cast<uint16_t>(any(0, 3) ? any(0, 70) : any(0, 900)));
                    break;
                case 4:
                    SETFILLSTYLE(d, static_cast<int16_t>(any(0, 1)),
                                 static_cast<uint8_t>(any(0, 15)));
                    BAR(d, x(), y(), x(), y());
                    break;
                case 5:
                    OUTTEXTXY(d, x(), y(), std::string(static_cast<size_t>(any(0, 12)), 'W'));
                    break;
                case 6:
                    DRAW_FIGURE(d, ring, x(), y());
                    break;
                default:
                    for (int k = any(1, 40); k > 0; --k)
                        PUTPIXEL(d, x(), y(), static_cast<uint8_t>(any(0, 255)));
                    break;
                }
                if (any(0, 2) == 0) {
                    ASSERT_EQ(kept_crc(d), framebuffer_crc(d)) << "op " << i;
                }
            }
            ASSERT_EQ(kept_crc(d), framebuffer_crc(d));
            // A new screen on the same device starts over.
            d.display = {640, 200};
            INITGRAPH(d, driver, mode, "");
            CIRCLE(d, 100, 100, 30);
            EXPECT_EQ(kept_crc(d), framebuffer_crc(d));
        }
}

TEST(KeptCrc, ACopiedDeviceKeepsItsOwnCrc) {
    auto g = test::started_game(DEFAULT_MODE, 5, true);
    screen_crc(g->dev);
    for (int i = 0; i < 50; ++i)
        step_game(*g);
    Game copy = *g;
    for (int i = 0; i < 50; ++i)
        step_game(copy);
    EXPECT_EQ(screen_crc(copy.dev), framebuffer_crc(copy.dev));
    EXPECT_EQ(screen_crc(g->dev), framebuffer_crc(g->dev));
    EXPECT_NE(screen_crc(g->dev), screen_crc(copy.dev));
}

} // namespace
} // namespace qv
