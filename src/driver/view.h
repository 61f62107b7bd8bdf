// Where the picture goes in the window and how it is scaled. Pure integer
// arithmetic, so the window code only carries these numbers out.
#pragma once

#include <cstdint>

namespace qv {

struct Size {
    int w = 0;
    int h = 0;
};

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The picture is always shown 4:3, whatever the screen mode; a window of
// scale N holds a 640x480 picture N times over.
constexpr Size PICTURE_UNIT = {640, 480};
constexpr Size MIN_WINDOW = {320, 240};

// The largest 4:3 rectangle that fits the output, centred (black bars fill the
// rest). Empty when the output is.
Rect picture_rect(Size output);

// Whole nearest-neighbour factors per axis: the smallest that make the
// enlarged screen at least as large as the picture (at least 1). The enlarged
// screen is then filtered linearly down to the picture.
Size prescale_factors(Size screen, Size picture);

// The parts of two screens of `screen` size (one byte a pixel, row after row)
// that differ, as bands of rows: changed rows fewer than `join_rows` unchanged
// rows apart share a band, and each band spans the columns from its leftmost
// to its rightmost change. Writes at most `max_bands` into `bands` (rows past
// the last one join it) and returns how many; 0 when the screens are the same.
// A front end redraws only these.
int changed_bands(const uint8_t* before, const uint8_t* after, Size screen, int join_rows,
                  Rect* bands, int max_bands);

// The output pixels that a change to `changed` (a rectangle of the screen)
// can alter, when the screen is enlarged by the whole factors `f` and the
// enlarged screen is filtered linearly (bilinear, no mipmaps) into `picture`,
// a rectangle of the output. Without a filtering step (the enlarged screen is
// exactly the picture's size) that is the enlarged rectangle itself.
Rect shown_rect(Rect changed, Size screen, Size f, Rect picture);

// Window size for `--scale N`.
Size window_size_for_scale(int scale);

// The largest scale whose window fits the usable desktop area with room left
// for the window's frame and the desktop's panels; at least 1.
int default_window_scale(Size usable_desktop);

// `--scale N` as far as the display can show it: the largest scale up to N
// whose window fits the usable desktop area (at least 1; N itself when the
// area is unknown, i.e. empty).
int fitting_window_scale(int scale, Size usable_desktop);

} // namespace qv
