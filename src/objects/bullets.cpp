#include "objects/bullets.h"

#include <cmath>
#include <cstdlib>

#include "game/game.h"
#include "objects/explosions.h"
#include "objects/target.h"

namespace qv {

const Figure& bullet_figure(Game& g) {
    KeptFigure& k = g.bullet_figure;
    const Device& d = g.dev;
    if (k.scale == g.w.X_Y_SCALE && k.width == d.width && k.height == d.height) return k.figure;
    k.scale = g.w.X_Y_SCALE;
    k.width = d.width;
    k.height = d.height;
    begin_figure(k.figure, d);
    for (int r = BULLET_INNER_RADIUS; r <= BULLET_RADIUS; ++r)
        add_circle(k.figure, d, wrapu16(scaled_length(g, r)));
    end_figure(k.figure);
    return k.figure;
}

void PICTURE_BULLET(Game& g, int16_t x, int16_t y) {
    if (DRAW_FIGURE(g.dev, bullet_figure(g), x, y)) return;
    // A ring for every whole radius, each a vertical length times X_Y_SCALE
    // since the device's circle takes a horizontal radius.
    for (int r = BULLET_INNER_RADIUS; r <= BULLET_RADIUS; ++r)
        CIRCLE(g.dev, x, y, wrapu16(scaled_length(g, r)));
}

void FIRE_BULLET(Game& g) {
    World& w = g.w;
    if (w.BULLETS_NUMBER >= MAX_BULLETS) return;
    w.BULLETS_NUMBER = wrapu8(w.BULLETS_NUMBER + 1);
    BULLET& b = w.BULLETS[w.BULLETS_NUMBER];
    // The new bullet starts at the barrel's tip, flying the barrel's way.
    b.X = wrap16(w.MID_X + w.CANNON_A);
    b.Y = wrap16(w.MAX_Y - w.CANNON_B);
    b.ANGLE = w.CANNON_ANGLE;
    SETCOLOR(g.dev, w.BULLET_COLOR);
    PICTURE_BULLET(g, b.X, b.Y);
}

void CHECK_BULLET_HIT(Game& g, int16_t& x, int16_t& y) {
    World& w = g.w;
    // The bullet's distances from the target's centre in vertical-pixel
    // lengths: the horizontal one divided by X_Y_SCALE and rounded. A hit
    // needs both inside the hit square, and no explosion running; the
    // horizontal one, a division, is only worked out once the others hold.
    const int16_t dist_y = wrap16(std::abs(static_cast<int>(wrap16(w.TARGET_Y - y))));
    if (!(dist_y < HIT_SQUARE && w.FIRE_POINTS_NUMBER == 0)) return;
    const int16_t dist_x =
        round16(std::abs(static_cast<int>(wrap16(w.TARGET_X - x))) / w.X_Y_SCALE);
    if (!(dist_x < HIT_SQUARE)) return;
    x = PARKED_X;
    y = PARKED_Y;
    SETCOLOR(g.dev, w.BACKGROUND_COLOR);
    PICTURE_TARGET(g);
    // The award: BEST_MARK at the centre, falling linearly with the
    // distance to nothing at MARK_ZERO_DISTANCE; added to the score.
    const int16_t sum = wrap16(dist_y * dist_y + dist_x * dist_x);
    w.MARK = round16((1 - std::sqrt(static_cast<double>(sum)) / MARK_ZERO_DISTANCE) * w.BEST_MARK);
    if (w.MARK < 0) w.MARK = 0;
    w.SCORE = static_cast<int32_t>(static_cast<uint32_t>(w.SCORE) + static_cast<uint32_t>(w.MARK));
    // The award text stands a MOVE_STEP_X by MOVE_STEP_Y step from the
    // target's centre, towards the middle of the play field.
    w.MARK_X = w.TARGET_X >= w.MID_X ? wrap16(w.TARGET_X - w.MOVE_STEP_X)
                                     : wrap16(w.TARGET_X + w.MOVE_STEP_X);
    w.MARK_Y = w.TARGET_Y >= w.MID_Y ? wrap16(w.TARGET_Y - w.MOVE_STEP_Y)
                                     : wrap16(w.TARGET_Y + w.MOVE_STEP_Y);
    w.MARK_STRING.length = static_cast<uint8_t>(str_width(
        w.MARK, 0, w.MARK_STRING.chars.data(), static_cast<int>(w.MARK_STRING.chars.size())));
    SETCOLOR(g.dev, w.MARK_COLOR);
    OUTTEXTXY(g.dev, w.MARK_X, w.MARK_Y, {w.MARK_STRING.chars.data(), w.MARK_STRING.length});
    set_target_explosion(w, w.TARGET_X, w.TARGET_Y);
    INIT_EXPLOSION(g);
}

void MOVE_BULLET(Game& g, uint8_t index) {
    World& w = g.w;
    int16_t x = w.BULLETS[index].X;
    int16_t y = w.BULLETS[index].Y;
    SETCOLOR(g.dev, w.BACKGROUND_COLOR);
    PICTURE_BULLET(g, x, y);
    CHECK_BULLET_HIT(g, x, y);
    if (x != PARKED_X) {
        // One step of BULLETS_WAY along the bullet's direction, the
        // horizontal part scaled to horizontal pixels.
        const double a = w.BULLETS[index].ANGLE;
        BulletStep& step = g.bullet_steps[index];
        if (!step.known || step.angle != a || step.scale != w.X_Y_SCALE) {
            step = {true, a, w.X_Y_SCALE, round16(std::sin(a) * BULLETS_WAY * w.X_Y_SCALE),
                    round16(std::cos(a) * BULLETS_WAY)};
        }
        x = wrap16(x + step.dx);
        y = wrap16(y - step.dy);
    }
    CHECK_BULLET_HIT(g, x, y);
    SETCOLOR(g.dev, w.BULLET_COLOR);
    PICTURE_BULLET(g, x, y);
    w.BULLETS[index].X = x;
    w.BULLETS[index].Y = y;
}

void COMPRESS_BULLETS_LIST(Game& g) {
    World& w = g.w;
    if (w.BULLETS_NUMBER == 0) return;
    uint8_t kept = 0;
    const uint8_t count = w.BULLETS_NUMBER;
    for (w.COUNTER = 1; w.COUNTER <= count; w.COUNTER = wrapu8(w.COUNTER + 1)) {
        const BULLET b = w.BULLETS[w.COUNTER];
        // A bullet stays while its play-field position lies within the
        // play field's screen bounds, edges included.
        if (w.MIN_X <= b.X && b.X <= w.MAX_X && w.MIN_Y <= b.Y && b.Y <= w.MAX_Y) {
            kept = wrapu8(kept + 1);
            w.BULLETS[kept] = b;
        } else {
            SETCOLOR(g.dev, w.BACKGROUND_COLOR);
            PICTURE_BULLET(g, b.X, b.Y);
        }
        if (w.COUNTER == count) break; // an 8-bit counter must not step past 255
    }
    w.BULLETS_NUMBER = kept;
}

} // namespace qv
