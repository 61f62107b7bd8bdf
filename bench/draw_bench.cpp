// The device's drawing primitives side by side with SDL2_gfx's, on the same
// 640x200 screen: ours into the device's framebuffer, SDL2_gfx's through
// SDL's software renderer onto an 8-bit surface with our 16-colour palette.
// Every shape is drawn once unclipped and once with the clip rectangle set to
// the screen's top left quarter, whose corner the shapes straddle.
//
// After the usual benchmark lines a table gives, for each pair, SDL2_gfx's
// time over ours (above 1: ours is faster) and our cost per pixel written.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <SDL2_gfxPrimitives.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "gfx/device.h"

namespace {

// Times the same list of shapes through two drawing paths and sets the results side by side. The
// opening step must run first, because circle sizes come from the stretch it stores and all runs
// draw into one shared set of screens. Each shape then becomes a pair of closures, registered as
// four runs: both sides, unclipped and clipped. The reporter files every measured time under its
// run name, and the closing table finds the pairs again by rebuilding those names.
constexpr int WIDTH = 640;
constexpr int HEIGHT = 200;
constexpr uint8_t COLOR = 14; // yellow
// The clip rectangle of the clipped runs: the top left quarter of the screen.
constexpr int CLIP_X2 = WIDTH / 2 - 1;
// Both limits are inclusive: 319 and 99 are the last column and row still drawn.
constexpr int CLIP_Y2 = HEIGHT / 2 - 1;

// Holds both targets for the whole program. The SDL handles are plain pointers without a
// destructor, so close_screens has to release them.
struct Screens {
    qv::Device dev;
    SDL_Surface* surface = nullptr;
    SDL_Palette* palette = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Color rgba{};
    double x_y_scale = 0; // the game's horizontal stretch on this screen
};

Screens& screens() {
    static Screens s;
    return s;
}

void open_screens() {
    Screens& s = screens();
    s.dev.display = {WIDTH, HEIGHT};
    int16_t driver = qv::DETECT, mode = 0;
    qv::INITGRAPH(s.dev, driver, mode, "");
    if (qv::GRAPHRESULT(s.dev) != qv::GROK) {
        std::fprintf(stderr, "draw_bench: the device did not open\n");
        std::exit(1);
    }
    // The stretch the game works out at start-up on this screen.
    auto g = std::make_unique<qv::Game>();
    g->dev.display = {WIDTH, HEIGHT};
    qv::start_game(*g, {});
    s.x_y_scale = g->w.X_Y_SCALE;

    s.surface = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 8, SDL_PIXELFORMAT_INDEX8);
    s.palette = SDL_AllocPalette(16);
    if (!s.surface || !s.palette) {
        std::fprintf(stderr, "draw_bench: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_Color colors[16];
    for (int i = 0; i < 16; ++i) {
        const uint32_t rgb = qv::PALETTE_RGB[i];
        // Each cast keeps the low byte of the shifted value: 0x12AB34 splits into 0x12, 0xAB and
        // 0x34.
        colors[i] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                     static_cast<uint8_t>(rgb), 255};
    }
    SDL_SetPaletteColors(s.palette, colors, 0, 16);
    SDL_SetSurfacePalette(s.surface, s.palette);
    s.renderer = SDL_CreateSoftwareRenderer(s.surface);
    if (!s.renderer) {
        std::fprintf(stderr, "draw_bench: %s\n", SDL_GetError());
        std::exit(1);
    }
    // SDL2_gfx takes RGBA where the device takes a palette index. Using the very entry of the
    // surface's palette gives the 8-bit surface an exact match, and alpha 255 keeps blending out
    // of the timing.
    s.rgba = colors[COLOR];
}

void close_screens() {
    Screens& s = screens();
    // The renderer goes first because it draws into the surface. The surface holds its own
    // reference to the palette, so the last call gives up only ours.
    SDL_DestroyRenderer(s.renderer);
    SDL_FreeSurface(s.surface);
    SDL_FreePalette(s.palette);
}

// Sets both sides at once, so a pair is clipped alike. The setting outlives a run, which is why
// each benchmark calls this before its loop.
void set_clip(bool clipped) {
    Screens& s = screens();
    qv::SETVIEWPORT(s.dev, 0, 0, clipped ? CLIP_X2 : WIDTH - 1, clipped ? CLIP_Y2 : HEIGHT - 1,
                    qv::CLIPON);
    if (clipped) {
        // SDL wants a width and height where the viewport takes inclusive corners, hence the added
        // one: 319 and 99 become 320 by 100.
        const SDL_Rect r{0, 0, CLIP_X2 + 1, CLIP_Y2 + 1};
        SDL_RenderSetClipRect(s.renderer, &r);
    } else {
        SDL_RenderSetClipRect(s.renderer, nullptr);
    }
}

// One shape, drawn by each side.
struct Shape {
    std::string name;
    std::function<void(qv::Device&)> ours;
    std::function<void(SDL_Renderer*, SDL_Color)> theirs;
};

// SDL2_gfx takes 16-bit coordinates. The cast does no range check, so shapes must stay within
// -32768 to 32767.
int16_t s16(int v) {
    return static_cast<int16_t>(v);
}

Shape circle(const std::string& name, int radius_units) {
    Screens& s = screens();
    // As the game draws its outermost ring: horizontal semi-axis stretched,
    // vertical one from the device's aspect rule.
    const auto a = static_cast<uint16_t>(std::lround(radius_units * s.x_y_scale));
    const int b = qv::circle_y_radius(s.dev, a);
    return {name + " a=" + std::to_string(a) + " b=" + std::to_string(b),
            [a](qv::Device& d) { qv::CIRCLE(d, 320, 100, a); },
            [a, b](SDL_Renderer* r, SDL_Color c) {
                ellipseRGBA(r, 320, 100, s16(a), s16(b), c.r, c.g, c.b, c.a);
            }};
}

Shape line(const std::string& name, int x1, int y1, int x2, int y2) {
    return {name, [=](qv::Device& d) { qv::LINE(d, x1, y1, x2, y2); },
            [=](SDL_Renderer* r, SDL_Color c) {
                lineRGBA(r, s16(x1), s16(y1), s16(x2), s16(y2), c.r, c.g, c.b, c.a);
            }};
}

Shape bar(const std::string& name, int x1, int y1, int x2, int y2) {
    return {name, [=](qv::Device& d) { qv::BAR(d, x1, y1, x2, y2); },
            [=](SDL_Renderer* r, SDL_Color c) {
                boxRGBA(r, s16(x1), s16(y1), s16(x2), s16(y2), c.r, c.g, c.b, c.a);
            }};
}

// 256 scattered points, the same on both sides; the colour cycles.
Shape pixels() {
    struct Point {
        int16_t x, y;
        uint8_t color;
    };
    std::vector<Point> pts;
    uint32_t v = 12345;
    for (int i = 0; i < 256; ++i) {
        // The fixed start value and unsigned wrap-around repeat the same points in every run. The
        // low bits of such a generator have short periods, so the lowest eight are dropped before
        // the remainder is taken.
        v = v * 1103515245u + 12345u;
        const auto x = static_cast<int16_t>((v >> 8) % WIDTH);
        v = v * 1103515245u + 12345u;
        const auto y = static_cast<int16_t>((v >> 8) % HEIGHT);
        // Colours run from 1 to 15 and never reach 0: i = 14 gives 15, and i = 15 starts again at
        // 1.
        pts.push_back({x, y, static_cast<uint8_t>(1 + i % 15)});
    }
    return {"PUTPIXEL x256",
            [pts](qv::Device& d) {
                for (const Point& p : pts)
                    qv::PUTPIXEL(d, p.x, p.y, p.color);
            },
            [pts](SDL_Renderer* r, SDL_Color) {
                for (const Point& p : pts) {
                    const uint32_t rgb = qv::PALETTE_RGB[p.color];
                    pixelRGBA(r, p.x, p.y, static_cast<uint8_t>(rgb >> 16),
                              static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255);
                }
            }};
}

Shape text() {
    // Static storage lets both closures use the text without capturing it. Clipping at column 319
    // leaves 64 of the 128 pixels from column 256, which is the first 8 characters.
    static const char TEXT[] = "SCORE 0123456789"; // 16 characters, 128 pixels wide
    return {"OUTTEXTXY 16 chars", [](qv::Device& d) { qv::OUTTEXTXY(d, 256, 96, TEXT); },
            [](SDL_Renderer* r, SDL_Color c) { stringRGBA(r, 256, 96, TEXT, c.r, c.g, c.b, c.a); }};
}

std::vector<Shape> shapes() {
    return {
        circle("CIRCLE target", qv::TARGET_RADIUS),
        circle("CIRCLE bullet", qv::BULLET_RADIUS),
        line("LINE short flat 13x4", 314, 97, 326, 100),
        line("LINE short steep 4x13", 318, 94, 321, 106),
        line("LINE long flat 601x51", 20, 40, 620, 90),
        line("LINE long steep 41x191", 300, 5, 340, 195),
        line("LINE long horizontal 601", 20, 60, 620, 60),
        line("LINE long vertical 191", 300, 5, 300, 195),
        bar("BAR panel 57x9", 292, 96, 348, 104),
        bar("BAR large 300x100", 170, 50, 469, 149),
        pixels(),
        text(),
    };
}

// Colour and fill style are device state, so they are set before the loop and stay out of the
// timing.
void bench_ours(benchmark::State& state, const Shape& shape, bool clipped) {
    Screens& s = screens();
    set_clip(clipped);
    qv::SETCOLOR(s.dev, COLOR);
    qv::SETFILLSTYLE(s.dev, 1, COLOR);
    // The count runs on across benchmarks, so only the difference belongs to this run: 513,000
    // more pixels over 1,000 calls make 513 per call.
    const uint64_t before = s.dev.pixels_written;
    for (auto _ : state) {
        shape.ours(s.dev);
        benchmark::ClobberMemory();
    }
    const auto calls = static_cast<double>(state.iterations());
    state.counters["px_per_call"] = static_cast<double>(s.dev.pixels_written - before) / calls;
}

void bench_theirs(benchmark::State& state, const Shape& shape, bool clipped) {
    Screens& s = screens();
    set_clip(clipped);
    for (auto _ : state) {
        shape.theirs(s.renderer, s.rgba);
        // SDL may queue render commands instead of drawing at once. Flushing inside the loop
        // charges each call with its own rasterising.
        SDL_RenderFlush(s.renderer);
        benchmark::ClobberMemory();
    }
}

struct Result {
    double ns = 0;
    double px = 0;
};

// Prints the usual lines and keeps each run's time for the table.
class PairReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, Result> results;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Aggregates such as means and failed runs are left out. With repetitions, each later
            // one overwrites the time before it.
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            Result& r = results[run.run_name.function_name];
            // The value is in the unit the benchmark was registered with, so the table's
            // nanoseconds depend on the Unit calls in main.
            r.ns = run.GetAdjustedRealTime();
            const auto it = run.counters.find("px_per_call");
            if (it != run.counters.end()) r.px = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Registration and table lookup both build their key here, for example "BAR panel 57x9 / clipped /
// ours", so the two cannot drift apart.
std::string run_name(const std::string& shape, bool clipped, const char* side) {
    return shape + (clipped ? " / clipped / " : " / unclipped / ") + side;
}

} // namespace

int main(int argc, char** argv) {
    SDL_SetMainReady();
    open_screens();
    // The registered closures hold references into this vector, so it must stay alive and
    // unchanged until the runs are over.
    const std::vector<Shape> all = shapes();
    for (const Shape& shape : all) {
        for (bool clipped : {false, true}) {
            benchmark::RegisterBenchmark(
                run_name(shape.name, clipped, "ours").c_str(),
                [&shape, clipped](benchmark::State& st) { bench_ours(st, shape, clipped); })
                ->Unit(benchmark::kNanosecond);
            benchmark::RegisterBenchmark(
                run_name(shape.name, clipped, "SDL2_gfx").c_str(),
                [&shape, clipped](benchmark::State& st) { bench_theirs(st, shape, clipped); })
                ->Unit(benchmark::kNanosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nDrawing on %dx%d, ns per call; ratio = SDL2_gfx / ours (above 1: ours faster)\n",
                WIDTH, HEIGHT);
    std::printf("%-28s %-9s %10s %10s %8s %8s %8s\n", "primitive", "clip", "ours", "SDL2_gfx",
                "ratio", "px/call", "ns/px");
    for (const Shape& shape : all) {
        for (bool clipped : {false, true}) {
            const auto ours = reporter.results.find(run_name(shape.name, clipped, "ours"));
            const auto theirs = reporter.results.find(run_name(shape.name, clipped, "SDL2_gfx"));
            // A benchmark filter on the command line can leave out either side; such a pair gets
            // no row.
            if (ours == reporter.results.end() || theirs == reporter.results.end()) continue;
            const Result& o = ours->second;
            const Result& t = theirs->second;
            // With 100 ns for ours and 250 ns for SDL2_gfx the ratio is 2.50. The cost per pixel
            // prints as 0 when nothing was written, which avoids a division by zero.
            std::printf("%-28s %-9s %10.1f %10.1f %8.2f %8.1f %8.3f\n", shape.name.c_str(),
                        clipped ? "clipped" : "unclipped", o.ns, t.ns, t.ns / o.ns, o.px,
                        o.px > 0 ? o.ns / o.px : 0.0);
        }
    }
    benchmark::Shutdown();
    close_screens();
    return 0;
}
