#include "platform/web/page_regions.h"

#include <algorithm>

namespace qv {

namespace {

constexpr int G = TOUCH_GAP;

// The 4:3 picture `w` wide.
Size four_three(int w) {
    // A negative width, which page_regions passes when the buttons need more than the screen has,
    // becomes an empty picture. The height rounds down: 390 wide gives 292.
    return {std::max(0, w), std::max(0, w) * 3 / 4};
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// How wide the picture is in a canvas of `r`'s size.
int picture_w(const Rect& r) {
    return picture_rect({r.w, r.h}).w;
}

// Picture on top, the controls line under it, pause, restart (a square),
// games and quit in a row, then turn and fire at the foot of the screen
// where thumbs rest.
PageRegions portrait(Size win, Size pic) {
    PageRegions r;
    r.canvas = {(win.w - pic.w) / 2, 0, pic.w, pic.h};
    r.help = {G, pic.h, win.w - 2 * G, HELP_LINE_H};
    r.help_form = HELP_LINE;
    const int small_y = pic.h + HELP_LINE_H + G;
    const int third = (win.w - 5 * G - TOUCH_SMALL_H) / 3;
    r.pause = {G, small_y, third, TOUCH_SMALL_H};
    r.restart = {2 * G + third, small_y, TOUCH_SMALL_H, TOUCH_SMALL_H};
    const int games_x = r.restart.x + TOUCH_SMALL_H + G;
    r.games = {games_x, small_y, win.w - 2 * G - third - games_x, TOUCH_SMALL_H};
    r.quit = {win.w - G - third, small_y, third, TOUCH_SMALL_H};
    const int below = small_y + TOUCH_SMALL_H + G;
    // Turn and fire take most of what is left, keeping room for the end line.
    const int rest = std::max(0, win.h - below - G);
    const int big_h = std::clamp(rest * 3 / 5, std::min(TOUCH_BIG_MIN, rest), TOUCH_BIG_MAX);
    const int big_y = win.h - G - big_h;
    const int quarter = (win.w - 4 * G) / 4;
    r.left = {G, big_y, quarter, big_h};
    r.right = {2 * G + quarter, big_y, quarter, big_h};
    r.fire = {3 * G + 2 * quarter, big_y, win.w - 4 * G - 2 * quarter, big_h};
    r.prompt = {G, below, win.w - 2 * G, big_y - G - below};
    // Too little room between the rows: over the buttons, which wait meanwhile.
    if (r.prompt.h < 64) r.prompt = {G, big_y, win.w - 2 * G, big_h};
    return r;
}

// Picture in the middle; pause, restart under it, the controls line and
// turn on the left, quit, games and fire on the right.
PageRegions landscape(Size win, Size pic) {
    PageRegions r;
    r.canvas = {(win.w - pic.w) / 2, (win.h - pic.h) / 2, pic.w, pic.h};
    const int left_w = r.canvas.x;
    const int right_x = r.canvas.x + pic.w;
    const int right_w = win.w - right_x;
    r.pause = {G, G, left_w - 2 * G, TOUCH_SMALL_H};
    r.quit = {right_x + G, G, right_w - 2 * G, TOUCH_SMALL_H};
    const int top = G + TOUCH_SMALL_H + G;
    const int big_h = std::clamp((win.h - top - G) * 2 / 3, 0, TOUCH_BIG_MAX);
    const int big_y = win.h - G - big_h;
    r.games = {right_x + G, top, right_w - 2 * G, TOUCH_SMALL_H};
    // Fire as tall as turn, but below the games button.
    const int fire_y = std::max(big_y, top + TOUCH_SMALL_H + G);
    r.fire = {right_x + G, fire_y, right_w - 2 * G, win.h - G - fire_y};
    const int side_by_side = (left_w - 3 * G) / 2;
    if (side_by_side >= 52) {
        r.left = {G, big_y, side_by_side, big_h};
        r.right = {2 * G + side_by_side, big_y, side_by_side, big_h};
    } else {
        const int h = (big_h - G) / 2;
        r.left = {G, big_y, left_w - 2 * G, h};
        r.right = {G, big_y + h + G, left_w - 2 * G, h};
    }
    r.restart = {G, top, left_w - 2 * G, TOUCH_SMALL_H};
    const int help_y = top + TOUCH_SMALL_H + G;
    r.help = {G, help_y, left_w - 2 * G, std::max(0, big_y - G - help_y)};
    r.help_form = HELP_COLUMN;
    r.prompt = {r.canvas.x + G, r.canvas.y + pic.h / 2, pic.w - 2 * G, pic.h / 2};
    return r;
}

} // namespace

PageRegions page_regions(Size win, bool touch, bool panel_open) {
    win.w = std::max(0, win.w);
    win.h = std::max(0, win.h);
    PageRegions r;
    if (touch) {
        const int below = HELP_LINE_H + TOUCH_SMALL_H + TOUCH_BIG_MIN + 4 * G;
        const Size tall = four_three(std::min(win.w, (win.h - below) * 4 / 3));
        const Size wide = four_three(std::min(win.h * 4 / 3, win.w - 2 * TOUCH_SIDE_MIN));
        r = wide.w >= tall.w ? landscape(win, wide) : portrait(win, tall);
        r.touch = true;
        r.picture = r.canvas;
        return r;
    }
    // The games button keeps the window's corner; where the picture would
    // reach under it, the canvas leaves it a strip above or beside,
    // whichever keeps the larger picture.
    r.canvas = {0, 0, win.w, win.h};
    if (!panel_open) {
        r.games = {win.w - G - GAMES_BUTTON_W, G, GAMES_BUTTON_W, GAMES_BUTTON_H};
        if (overlap(picture_rect(win), r.games)) {
            const int strip_h = std::min(win.h, GAMES_BUTTON_H + 2 * G);
            const int strip_w = std::min(win.w, GAMES_BUTTON_W + 2 * G);
            const Rect below = {0, strip_h, win.w, win.h - strip_h};
            const Rect beside = {0, 0, win.w - strip_w, win.h};
            r.canvas = picture_w(beside) > picture_w(below) ? beside : below;
        }
    }
    r.picture = picture_rect({r.canvas.w, r.canvas.h});
    r.picture.x += r.canvas.x;
    r.picture.y += r.canvas.y;
    const Rect& p = r.picture;
    const int beside = p.x;
    const int below = win.h - p.y - p.h;
    r.prompt = {0, p.y, win.w, p.h};
    if (beside >= HELP_COLUMN_MIN_W) {
        r.help = {G, p.y + G, beside - 2 * G, p.h - 2 * G};
        r.help_form = HELP_COLUMN;
    } else if (below >= HELP_LINE_H - 4) {
        r.help = {0, p.y + p.h, win.w, below};
        r.help_form = HELP_LINE;
    } else {
        r.help = {p.x, p.y + p.h - HELP_LINE_H, p.w, HELP_LINE_H};
        r.help_form = HELP_OVER_PICTURE;
    }
    return r;
}

void put_rect(Rect r, int* out) {
    out[RECT_X] = r.x;
    out[RECT_Y] = r.y;
    out[RECT_W] = r.w;
    out[RECT_H] = r.h;
}

void put_regions(const PageRegions& r, int* out) {
    const auto put = [out](int at, const Rect& x) { put_rect(x, out + at); };
    put(REGION_CANVAS, r.canvas);
    put(REGION_PICTURE, r.picture);
    put(REGION_HELP, r.help);
    out[REGION_HELP_FORM] = r.help_form;
    put(REGION_LEFT, r.left);
    put(REGION_RIGHT, r.right);
    put(REGION_FIRE, r.fire);
    put(REGION_PAUSE, r.pause);
    put(REGION_QUIT, r.quit);
    put(REGION_PROMPT, r.prompt);
    out[REGION_TOUCH] = r.touch ? 1 : 0;
    put(REGION_GAMES, r.games);
    put(REGION_RESTART, r.restart);
}

} // namespace qv
