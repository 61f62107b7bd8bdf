#include "panel/panel.h"

#include <string_view>

#include "game/game.h"

namespace qv {

// Hebrew words are stored in visual order, leftmost character first.
const char* const TITLE_LABEL = "QUILVARENDOS";
// score: dalet vav qof yod nun
const char* const SCORE_LABEL = "\x83\x85\x97\x89\x90";
// level: he, mem, resh spaced out
const char* const LEVEL_LABEL = "  \x84 \x8E \x98  ";
// lives: tav vav mem kaf
const char* const LIVES_LABEL = " \x9A\x85\x8E\x8B";
// enemies: final mem, yod, bet, yod, vav, alef
const char* const ENEMIES_LABEL = "\x8D\x89\x81\x89\x85\x80 ";
// help for turning: "arrows - movement"
const char* const TURN_HELP_LABEL = "\x8D\x89\x96\x89\x87 - \x84\x92\x85\x90\x9A";
// help for firing: "SPACE - fire"
const char* const FIRE_HELP_LABEL = "SPACE -   \x89\x98\x89";

void FRAME_INIT(Game& g) {
    World& w = g.w;
    Device& d = g.dev;
    SETLINESTYLE(d, SOLIDLN, 0, NORMWIDTH);
    SETFILLSTYLE(d, EMPTYFILL, w.BACKGROUND_COLOR);
    RECTANGLE(d, 0, 0, w.HARD_MAX_X, w.HARD_MAX_Y);
    RECTANGLE(d, w.MIN_X - 1, w.MIN_Y - 1, w.MAX_X + 1, w.MAX_Y + 1);
    OUTTEXTXY(d, SCORE_X, SCORE_Y, SCORE_LABEL);
    RECTANGLE(d, 524, 65, 596, 83);
    OUTTEXTXY(d, 529, 20, TITLE_LABEL);
    OUTTEXTXY(d, ENEMIES_X, ENEMIES_Y, ENEMIES_LABEL);
    LINE(d, 530, 174, 588, 174);
    OUTTEXTXY(d, LIVES_X, LIVES_Y, LIVES_LABEL);
    LINE(d, 538, 144, 580, 144);
    OUTTEXTXY(d, LEVEL_X, LEVEL_Y, LEVEL_LABEL);
    OUTTEXTXY(d, 510, 240, TURN_HELP_LABEL);
    OUTTEXTXY(d, 510, 280, FIRE_HELP_LABEL);
    RENEW(g);
}

namespace {
// Clears a value's box and writes the value in `color`.
void write_value(Device& d, uint8_t color, const PanelBox& box, std::string_view text) {
    SETCOLOR(d, color);
    BAR(d, box.x1, box.y1, box.x2, box.y2);
    OUTTEXTXY(d, box.x1, box.y1, text);
}
} // namespace

void RENEW(Game& g) {
    World& w = g.w;
    Device& d = g.dev;
    char score[9], enemies[4], level[3], lives[3];
    const int score_len = str_width(w.SCORE, 7, score, sizeof score);
    const int enemies_len = str_width(w.ENEMIES_REST, 2, enemies, sizeof enemies);
    const int level_len = str_width(w.LEVEL, 0, level, sizeof level);
    const int lives_len = str_width(w.LIVES_REST, 1, lives, sizeof lives);
    const auto text = [](const char* s, int len) {
        return std::string_view(s, static_cast<size_t>(len));
    };
    SETVIEWPORT(d, 0, 0, w.HARD_MAX_X, w.HARD_MAX_Y, CLIPOFF);
    write_value(d, w.SCORE_STRING_COLOR, SCORE_BOX, text(score, score_len));
    write_value(d, w.ENEMIES_STRING_COLOR, ENEMIES_BOX, text(enemies, enemies_len));
    write_value(d, w.LIVES_STRING_COLOR, LIVES_BOX, text(lives, lives_len));
    write_value(d, w.LEVEL_STRING_COLOR, LEVEL_BOX, text(level, level_len));
    // The level again one pixel to the right: a bold digit.
    OUTTEXTXY(d, LEVEL_BOX.x1 + 1, LEVEL_BOX.y1, text(level, level_len));
    SETVIEWPORT(d, w.MIN_X, w.MIN_Y, w.MAX_X, w.MAX_Y, CLIPON);
}

} // namespace qv
