/*
 * Starts a temporary game, has it draw the target on its own screen, and copies the top left
 * square of that screen, enlarged, into the caller's device.
 */
#include "platform/media/icon.h"

#include <memory>

#include "game/game.h"
#include "game/startup.h"
#include "objects/target.h"

namespace qv {

bool draw_icon(Device& icon, int scale, std::string& error) {
    auto g = std::make_unique<Game>(); // large: kept on the heap
    if (!START_INIT(*g)) {
        error = GRAPHERRORMSG(g->dev, GRAPHRESULT(g->dev));
        return false;
    }
    World& w = g->w;
    // Centred at 24, 24, the figure falls inside the square copied below.
    w.TARGET_X = ICON_PIXELS / 2;
    w.TARGET_Y = ICON_PIXELS / 2;
    SETCOLOR(g->dev, w.TARGET_COLOR);
    PICTURE_TARGET(*g);

    icon = Device{};
    icon.open = true;
    icon.width = ICON_PIXELS * scale;
    icon.height = ICON_PIXELS * scale;
    icon.pixels.assign(static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height), 0);
    // Integer division repeats pixels: at scale 2, icon pixel (5, 3) comes from screen pixel (2,
    // 1).
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x)
            icon.pixels[static_cast<size_t>(y) * static_cast<size_t>(icon.width) +
                        static_cast<size_t>(x)] = pixel_at(g->dev, x / scale, y / scale);
    return true;
}

} // namespace qv
