// The screen frame and the status panel.
#pragma once

#include <cstdint>

namespace qv {
struct Game;

// A screen rectangle of the panel, edges included.
struct PanelBox {
    int16_t x1, y1, x2, y2;
};
// Where RENEW writes the panel's values: each box is cleared to the
// background and the value written from its top-left corner. Nothing else
// outside the play field changes once the frame is drawn.
constexpr PanelBox SCORE_BOX = {532, 71, 588, 79};
constexpr PanelBox ENEMIES_BOX = {551, 177, 567, 185};
constexpr PanelBox LIVES_BOX = {556, 147, 564, 155};
constexpr PanelBox LEVEL_BOX = {608, 105, 617, 113};
constexpr PanelBox PANEL_VALUE_BOXES[] = {SCORE_BOX, ENEMIES_BOX, LIVES_BOX, LEVEL_BOX};

void FRAME_INIT(Game& g);
void RENEW(Game& g);

// The panel's fixed labels (code page 862, Hebrew in visual order).
extern const char* const TITLE_LABEL;
extern const char* const SCORE_LABEL;
extern const char* const LEVEL_LABEL;
extern const char* const LIVES_LABEL;
extern const char* const ENEMIES_LABEL;
extern const char* const TURN_HELP_LABEL;
extern const char* const FIRE_HELP_LABEL;
} // namespace qv
