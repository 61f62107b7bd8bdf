// The world state: every value the game keeps, with its type and default.
// One struct, reached by every part of the game by name.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace qv {

constexpr double PI = std::numbers::pi;

// Named constants.
constexpr uint8_t ADD_CODE = 0;
constexpr uint8_t LEFT = 75;
constexpr uint8_t RIGHT = 77;
constexpr uint8_t SPACE = 32;
constexpr uint8_t ESC = 27;
constexpr int MAX_BULLETS = 5;
constexpr int MAX_FIRE_POINTS = 40;
constexpr double CANNON_STEP = 0.02;
constexpr int16_t CANNON_LENGTH = 25;
constexpr int16_t CANNON_WIDTH = 9;
constexpr int16_t TARGET_RADIUS = 20;
constexpr int16_t BULLET_RADIUS = 7;
constexpr int16_t BULLETS_WAY = 30;
constexpr int16_t SCORE_X = 540, SCORE_Y = 50;
constexpr int16_t LEVEL_X = 516, LEVEL_Y = 105;
constexpr int16_t LIVES_X = 540, LIVES_Y = 134;
constexpr int16_t ENEMIES_X = 533, ENEMIES_Y = 164;

// Where a bullet that has hit is parked, outside the play field.
constexpr int16_t PARKED_X = 700, PARKED_Y = 500;

struct BULLET {
    int16_t X = 0;
    int16_t Y = 0;
    double ANGLE = 0.0;
};

struct FIRE_POINT {
    int16_t X = 0;
    int16_t Y = 0;
};

// Award text: at most 4 characters and a terminator.
struct MarkString {
    std::array<char, 5> chars{};
    uint8_t length = 0;
};

struct World {
    // Tunables, with their defaults. Some are recomputed at start-up or
    // rewritten during play; nothing restores them.
    double X_Y_SCALE = 2.4;
    int16_t MOVE_STEP_Y = 20;
    int16_t MOVE_STEP_X = 50;
    int16_t HARD_MAX_X = 639;
    int16_t HARD_MAX_Y = 199;
    int16_t MAX_X = 501;
    int16_t MAX_Y = 198;
    int16_t MIN_X = 1;
    int16_t MIN_Y = 2;
    int16_t MID_X = 250;
    int16_t MID_Y = 96;
    uint8_t Y_WAY_POINTS_TOP = 5;
    double ALFA = 2.0;
    uint16_t EXPLOSION_BOUND = 20;
    bool EXPLOSION_WIPING = true;
    bool INIT_CENTER_FIRE = true;
    uint8_t GARBAGGE_COLOR = 8;
    uint8_t BULLET_COLOR = 1;
    uint8_t CANNON_COLOR = 14;
    uint8_t TARGET_COLOR = 2;
    uint8_t FIRE_POINT_COLOR = 4;
    uint8_t BACKGROUND_COLOR = 0;
    uint8_t MARK_COLOR = 15;
    uint8_t SCORE_STRING_COLOR = 14;
    uint8_t ENEMIES_STRING_COLOR = 13;
    uint8_t LIVES_STRING_COLOR = 4;
    uint8_t LEVEL_STRING_COLOR = 12;
    uint16_t SPEED_VAR = 225;
    int32_t SCORE = 0;
    uint16_t BEST_MARK = 200;

    // Variables.
    int16_t GR_DRIVER = 0;
    int16_t GR_MODE = 0;
    int16_t GR_ERROR = 0;
    int16_t TARGET_X = 0;
    int16_t TARGET_Y = 0;
    double TARGET_ANGLE = 0.0;
    double ANGLE_VAR1 = 0.0;
    double ANGLE_VAR2 = 0.0;
    double N = 0.0;
    double M = 0.0;
    double CANNON_ANGLE = 0.0;
    double CANNON_ANGLE_OLD = 0.0;
    int16_t CANNON_A = 0;
    int16_t CANNON_B = 0;
    uint8_t KEY1 = 0;
    uint8_t KEY2 = 0;
    std::array<BULLET, MAX_BULLETS + 1> BULLETS{}; // indexed 1..MAX_BULLETS
    uint8_t BULLETS_NUMBER = 0;
    uint8_t COUNTER = 0;
    std::array<FIRE_POINT, MAX_FIRE_POINTS + 1> FIRE_POINTS{}; // indexed 1..40
    uint8_t FIRE_POINTS_NUMBER = 0;
    uint8_t EXPLOSION_COUNTER = 0;
    int16_t EXPLOSION_CENTER_X = 0;
    int16_t EXPLOSION_CENTER_Y = 0;
    bool SELF_GAMING = false;
    int16_t MARK = 0;
    int16_t MARK_X = 0;
    int16_t MARK_Y = 0;
    MarkString MARK_STRING{};
    uint8_t LEVEL = 0;
    uint8_t ENEMIES_REST = 0;
    uint8_t LIVES_REST = 0;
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
