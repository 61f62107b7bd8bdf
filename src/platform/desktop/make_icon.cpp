// Draws the game's target figure (three rings and a cross) with the game's own
// screen device and saves it as the application icon: the figure cropped
// square, each pixel enlarged `scale` times.
//   usage: make_icon OUT.png SCALE
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/world.h"
#include "gfx/device.h"
#include "platform/png_writer.h"

namespace {

constexpr int ICON_PIXELS = 48; // the figure is 41 pixels across on a 640x480 screen

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon OUT.png SCALE\n");
        return 2;
    }
    const int scale = std::atoi(argv[2]);
    if (scale < 1 || scale > 16) {
        std::fprintf(stderr, "make_icon: bad scale %s\n", argv[2]);
        return 2;
    }

    qv::Device screen;
    int16_t driver = qv::DETECT, mode = 0;
    qv::INITGRAPH(screen, driver, mode, "");
    if (qv::GRAPHRESULT(screen) != qv::GROK) {
        std::fprintf(stderr, "make_icon: %s\n",
                     qv::GRAPHERRORMSG(screen, qv::GRAPHRESULT(screen)).c_str());
        return 1;
    }
    // The target as the game draws it on a 640x480 screen (square pixels).
    const int cx = ICON_PIXELS / 2, cy = ICON_PIXELS / 2;
    qv::SETCOLOR(screen, qv::World{}.TARGET_COLOR);
    for (int k = 2; k <= 4; ++k)
        qv::CIRCLE(screen, cx, cy, static_cast<uint16_t>(5 * k));
    qv::LINE(screen, cx - 20, cy, cx + 20, cy);
    qv::LINE(screen, cx, cy - 20, cx, cy + 20);

    qv::Device icon;
    icon.open = true;
    icon.width = ICON_PIXELS * scale;
    icon.height = ICON_PIXELS * scale;
    icon.pixels.assign(static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height), 0);
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x)
            icon.pixels[static_cast<size_t>(y) * static_cast<size_t>(icon.width) +
                        static_cast<size_t>(x)] = qv::pixel_at(screen, x / scale, y / scale);

    std::string error;
    if (!qv::write_indexed_png(argv[1], icon, error)) {
        std::fprintf(stderr, "make_icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
