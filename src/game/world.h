// The world state: every value the game keeps, with its type, unit and
// default. One struct, reached by every part of the game by name.
//
// Units: positions are pixels in 16-bit signed fields, x to the right and y
// downwards. "Screen" positions count from the screen's top-left corner,
// "play-field" positions from the play field's (MIN_X, MIN_Y). Lengths are
// counted in vertical pixels: a horizontal length is multiplied by X_Y_SCALE,
// a horizontal distance divided by it. Angles are radians measured from
// straight up, positive to the right. Colours are palette indices 0..15.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "gfx/keys.h"

namespace qv {

constexpr double PI = std::numbers::pi;

// Named constants.
constexpr uint8_t ADD_CODE = 0;           // the character that announces an extended key
constexpr uint8_t LEFT = pc::SCAN_LEFT;   // scan code of the left arrow: turn left
constexpr uint8_t RIGHT = pc::SCAN_RIGHT; // scan code of the right arrow: turn right
constexpr uint8_t SPACE = pc::SPACE;      // the space bar: fire
constexpr uint8_t ESC = pc::ESCAPE;       // Escape: end the program
constexpr int MAX_BULLETS = 5;            // bullets in flight at the most
constexpr uint8_t LAST_LEVEL = 6;         // clearing it ends the game
// Particles per explosion, and the parts the barrel is divided into when
// particles are placed along it.
constexpr int MAX_FIRE_POINTS = 40;
constexpr double CANNON_STEP = 0.02;  // one turn of the cannon, in units of PI radians
constexpr int16_t CANNON_LENGTH = 25; // pivot to the barrel's tip, vertical pixels
constexpr int16_t CANNON_WIDTH = 9;   // the barrel's width, vertical pixels
constexpr int16_t TARGET_RADIUS = 20; // outer ring and half the cross, vertical pixels
constexpr int16_t BULLET_RADIUS = 7;  // a bullet's outermost ring, vertical pixels
constexpr int16_t BULLETS_WAY = 30;   // a bullet's flight per frame, vertical pixels
// Screen positions of the panel's labels.
constexpr int16_t SCORE_X = 540, SCORE_Y = 50;
constexpr int16_t LEVEL_X = 516, LEVEL_Y = 105;
constexpr int16_t LIVES_X = 540, LIVES_Y = 134;
constexpr int16_t ENEMIES_X = 533, ENEMIES_Y = 164;

// Where a bullet that has hit is parked: a play-field point outside the play
// field, recognised by its x.
constexpr int16_t PARKED_X = 700, PARKED_Y = 500;

// One bullet in flight.
struct BULLET {
    int16_t X = 0;      // play-field x of the bullet's centre
    int16_t Y = 0;      // play-field y of the bullet's centre
    double ANGLE = 0.0; // direction of flight, radians like the cannon's; fixed when fired
};

// One explosion particle.
struct FIRE_POINT {
    int16_t X = 0; // play-field x of the particle's pixel
    int16_t Y = 0; // play-field y of the particle's pixel
};

// Award text: at most 4 characters and a terminator.
struct MarkString {
    std::array<char, 5> chars{};
    uint8_t length = 0; // characters in use, 0 before the first hit
};

struct World {
    // Tunables, with their defaults. Some are recomputed at start-up or
    // rewritten during play; nothing restores them.

    // Horizontal pixels as long on the screen as one vertical pixel, on a 4:3
    // picture; start-up derives it from the screen size.
    double X_Y_SCALE = 2.4;
    // Height of the box explosion particles are placed in, and the award
    // text's vertical distance from the target, vertical pixels.
    int16_t MOVE_STEP_Y = 20;
    // The same box's width and the award text's horizontal distance,
    // horizontal pixels: MOVE_STEP_Y as long on the screen.
    int16_t MOVE_STEP_X = 50;
    int16_t HARD_MAX_X = 639; // the screen's largest x, screen pixels
    int16_t HARD_MAX_Y = 199; // the screen's largest y, screen pixels
    int16_t MAX_X = 501;      // the play field's right edge, screen x
    // The play field's bottom edge, screen y; also the play-field y of the
    // cannon's pivot, MIN_Y rows below the lowest visible row.
    int16_t MAX_Y = 198;
    int16_t MIN_X = 1; // the play field's left edge, screen x: a margin as long as MIN_Y
    int16_t MIN_Y = 2; // the play field's top edge, screen y
    // Half the play field's width, pixels: the play-field x of its centre and
    // of the cannon's pivot, and the target's horizontal swing.
    int16_t MID_X = 250;
    // Half the play field's height, pixels: the play-field y of its centre
    // and the target's vertical swing.
    int16_t MID_Y = 96;
    uint8_t Y_WAY_POINTS_TOP = 5; // bound of the target path's frequency factors N and M
    // Explosion settings, written together at every explosion start (the
    // defaults are the target explosion's).
    double ALFA = 2.0;             // growth of a particle's distance from the centre per step
    uint16_t EXPLOSION_BOUND = 20; // steps the explosion lasts, frames (1..255)
    bool EXPLOSION_WIPING = true;  // target explosion (grey trails); false: cannon explosion
    bool INIT_CENTER_FIRE = true;  // particles placed around the centre; false: along the barrel
    // Colours.
    uint8_t GARBAGGE_COLOR = 8;        // debris left by explosions (dark grey)
    uint8_t BULLET_COLOR = 1;          // bullets (blue)
    uint8_t CANNON_COLOR = 14;         // the cannon (yellow)
    uint8_t TARGET_COLOR = 2;          // the target (green)
    uint8_t FIRE_POINT_COLOR = 4;      // explosion particles (red)
    uint8_t BACKGROUND_COLOR = 0;      // the play field; figures are erased in it (black)
    uint8_t MARK_COLOR = 15;           // the award text while its explosion runs (white)
    uint8_t SCORE_STRING_COLOR = 14;   // the panel's score (yellow)
    uint8_t ENEMIES_STRING_COLOR = 13; // the panel's targets left (light magenta)
    uint8_t LIVES_STRING_COLOR = 4;    // the panel's lives (red)
    uint8_t LEVEL_STRING_COLOR = 12;   // the panel's level (light red)
    // The target's path parameter advances by PI / SPEED_VAR radians per
    // frame: the smaller, the faster. Set from the level for every target.
    uint16_t SPEED_VAR = 225;
    int32_t SCORE = 0;        // the player's points, only ever growing
    uint16_t BEST_MARK = 200; // points for a hit dead on the target's centre

    // Variables: each is written before it is first read.

    int16_t GR_DRIVER = 0;         // graphics driver: DETECT, then what INITGRAPH found
    int16_t GR_MODE = 0;           // graphics mode INITGRAPH chose
    int16_t GR_ERROR = 0;          // result of opening the device, GROK on success
    int16_t TARGET_X = 0;          // play-field x of the target's centre, 0..2 * MID_X
    int16_t TARGET_Y = 0;          // play-field y of the target's centre, 0..2 * MID_Y
    double TARGET_ANGLE = 0.0;     // the target path's parameter, radians, never wrapped
    double ANGLE_VAR1 = 0.0;       // phase of the path's horizontal swing, radians
    double ANGLE_VAR2 = 0.0;       // phase of the path's vertical swing, radians
    double N = 0.0;                // the horizontal swing's frequency factor, 1 to 6
    double M = 0.0;                // the vertical swing's frequency factor, 1 to 13
    double CANNON_ANGLE = 0.0;     // the cannon's direction, radians, -PI/2..PI/2
    double CANNON_ANGLE_OLD = 0.0; // the cannon's direction before this frame's command
    // From the pivot to the barrel's tip as last drawn: CANNON_A horizontal
    // pixels to the right, CANNON_B vertical pixels up (never negative).
    int16_t CANNON_A = 0;
    int16_t CANNON_B = 0;
    uint8_t KEY1 = 0;                              // this frame's command character
    uint8_t KEY2 = 0;                              // its scan code, when KEY1 is ADD_CODE
    std::array<BULLET, MAX_BULLETS + 1> BULLETS{}; // in flight, oldest first, indexed 1..5
    uint8_t BULLETS_NUMBER = 0;                    // bullets in flight, 0..5
    uint8_t COUNTER = 0; // the loop counter three loops share; no meaning between them
    // Particles of the running or last explosion, indexed 1..40.
    std::array<FIRE_POINT, MAX_FIRE_POINTS + 1> FIRE_POINTS{};
    uint8_t FIRE_POINTS_NUMBER = 0; // 40 while an explosion runs, else 0
    uint8_t EXPLOSION_COUNTER = 0;  // steps the current explosion has taken, frames
    // The play-field point the particles move away from.
    int16_t EXPLOSION_CENTER_X = 0;
    int16_t EXPLOSION_CENTER_Y = 0;
    bool SELF_GAMING = false; // the autopilot plays; the first key ends it for good
    int16_t MARK = 0;         // points awarded for the last hit, 0..BEST_MARK
    int16_t MARK_X = 0;       // play-field x of the award text's top-left corner
    int16_t MARK_Y = 0;       // play-field y of the award text's top-left corner
    MarkString MARK_STRING{}; // the award text: MARK in decimal
    uint8_t LEVEL = 0;        // the current level, 1..6 while the game runs
    uint8_t ENEMIES_REST = 0; // targets still to destroy in this level
    uint8_t LIVES_REST = 0;   // lives left
};

// Arithmetic helpers with the game's integer rules.

// A 16-bit field keeps the low 16 bits of what is stored into it.
constexpr int16_t wrap16(int32_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu));
}
constexpr uint16_t wrapu16(int32_t v) {
    return static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu);
}
constexpr uint8_t wrapu8(int32_t v) {
    return static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFFu);
}
// Round and Trunc of values too large for the quick forms below (and of
// infinities and NaN, which give 0).
int16_t round16_of_any(double x);
int16_t trunc16_of_any(double x);

// Round: nearest integer, halves away from zero, kept in 16 bits.
inline int16_t round16(double x) {
    // Within ±2^31 one conversion gives the integer part and x minus it is
    // the exact fraction, so no library call is needed.
    if (!(std::fabs(x) < 2147483648.0)) return round16_of_any(x);
    const auto whole = static_cast<int64_t>(x);
    const double fraction = x - static_cast<double>(whole);
    // Added as 0 or 1 rather than chosen, so there is no branch to mispredict.
    const int64_t r =
        whole + static_cast<int64_t>(fraction >= 0.5) - static_cast<int64_t>(fraction <= -0.5);
    return static_cast<int16_t>(static_cast<uint16_t>(r));
}

// Trunc: the integer part, toward zero, kept in 16 bits.
inline int16_t trunc16(double x) {
    if (!(std::fabs(x) < 2147483648.0)) return trunc16_of_any(x);
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(x)));
}
// div: integer division truncating toward zero, result kept in 16 bits.
constexpr int16_t div16(int32_t a, int32_t b) {
    return wrap16(a / b);
}

// Str(v:w): decimal text right-aligned to at least w characters. Writes into
// `out` (capacity `cap`, always terminated) and returns the length.
int str_width(int32_t v, int w, char* out, int cap);

} // namespace qv
