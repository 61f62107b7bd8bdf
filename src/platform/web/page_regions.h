// Where the page puts what it shows, in CSS pixels: the canvas and the
// picture in it, the controls line, the touch buttons (with the one that
// opens the games panel, and restart, shown while the game is paused, beside
// pause) and the line at the end of a game. No button
// overlaps another, the picture or the controls line, and each is at least
// TOUCH_SMALL_H square, at every size from 320x480 up. Without touch the canvas fills the window,
// less a strip for the games button in the window's top right corner where the picture would
// reach under it, and the controls line goes beside the picture; with touch the picture is as
// large as the screen allows beside (landscape) or above (portrait) the buttons, whichever gives
// the larger picture.
#pragma once

#include "driver/view.h"

namespace qv {

// How the controls line is laid out.
constexpr int HELP_COLUMN = 0;       // one item a line, in a bar beside the picture
constexpr int HELP_LINE = 1;         // the items on one line, in a bar below it
constexpr int HELP_OVER_PICTURE = 2; // no room beside it: over its foot, until the first key

// Thumbs need this much (CSS px; a finger's pad is about 10 mm, 40 px).
constexpr int TOUCH_GAP = 8;
constexpr int TOUCH_SMALL_H = 44; // pause and quit; restart is as wide upright
constexpr int TOUCH_BIG_MIN = 96; // turn and fire, at least
constexpr int TOUCH_BIG_MAX = 240;
constexpr int TOUCH_SIDE_MIN = 120; // a column of buttons beside the picture
constexpr int HELP_LINE_H = 24;
constexpr int HELP_COLUMN_MIN_W = 96;
// The games button without touch, a gap from the window's top right corner.
constexpr int GAMES_BUTTON_W = 72;
constexpr int GAMES_BUTTON_H = 24;

struct PageRegions {
    bool touch = false;
    Rect canvas;
    Rect picture; // in the window, as the canvas shows it
    Rect help;
    int help_form = HELP_COLUMN;
    Rect left, right, fire, pause, quit; // empty without touch
    Rect restart;                        // beside pause (shown while paused); empty without touch
    Rect games;                          // the games panel's button; empty while it is open
                                         // without touch (then it is over the panel)
    Rect prompt;                         // the end line is centred in this (touch)
};

// `window` is what the page has for the picture: without touch, the window
// less the games panel while that is open (`panel_open`).
PageRegions page_regions(Size window, bool touch, bool panel_open = false);

// A rectangle as numbers: x, y, w, h at these places from its first.
constexpr int RECT_X = 0;
constexpr int RECT_Y = 1;
constexpr int RECT_W = 2;
constexpr int RECT_H = 3;
constexpr int RECT_NUMBERS = 4;
// A size as numbers: w, h.
constexpr int SIZE_W = 0;
constexpr int SIZE_H = 1;

// The same as numbers, for qv_regions: these places, rectangles as above.
constexpr int REGION_CANVAS = 0;
constexpr int REGION_PICTURE = 4;
constexpr int REGION_HELP = 8;
constexpr int REGION_HELP_FORM = 12;
constexpr int REGION_LEFT = 13;
constexpr int REGION_RIGHT = 17;
constexpr int REGION_FIRE = 21;
constexpr int REGION_PAUSE = 25;
constexpr int REGION_QUIT = 29;
constexpr int REGION_PROMPT = 33;
constexpr int REGION_TOUCH = 37;
constexpr int REGION_GAMES = 38;
constexpr int REGION_RESTART = 42;
constexpr int REGION_SIZE = 46;

// `r` as the numbers of a rectangle at `out`.
void put_rect(Rect r, int* out);

void put_regions(const PageRegions& r, int* out);

} // namespace qv
