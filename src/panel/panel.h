// The screen frame and the status panel.
#pragma once

namespace qv {
struct Game;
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
