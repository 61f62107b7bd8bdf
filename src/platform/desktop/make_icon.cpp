// Draws the game's target figure (three rings and a cross) with the game's own
// PICTURE_TARGET and saves it as the application icon: the figure cropped
// square, each pixel enlarged `scale` times.
//   usage: make_icon OUT.png SCALE
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/game.h"
#include "game/startup.h"
#include "gfx/device.h"
#include "objects/target.h"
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

    // The target as the game draws it on a 640x480 screen, whose pixels are
    // square enough that the figure is round, centred in the icon.
    qv::Game game;
    game.dev.display = {640, 480};
    if (!qv::START_INIT(game)) {
        std::fprintf(stderr, "make_icon: %s\n",
                     qv::GRAPHERRORMSG(game.dev, game.w.GR_ERROR).c_str());
        return 1;
    }
    game.w.TARGET_X = ICON_PIXELS / 2;
    game.w.TARGET_Y = ICON_PIXELS / 2;
    qv::SETCOLOR(game.dev, game.w.TARGET_COLOR);
    qv::PICTURE_TARGET(game);
    const qv::Device& screen = game.dev;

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
