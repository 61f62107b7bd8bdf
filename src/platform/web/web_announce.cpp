// What the page reads aloud (its live region): the level, the lives and the
// score when they change, and how the game ended.
#include "platform/web/page_input.h"
#include "platform/web/page_words.h"
#include "platform/web/web_page.h"

using namespace qv;

extern "C" {

// What changed since the last call, in the player's language ("" for
// nothing). A new game is told whole.
const char* qv_announce() {
    Page& p = the_page();
    p.text.clear();
    if (!p.driver.started || !p.driver.game) return p.text.c_str();
    const Game& g = *p.driver.game;
    if (g.frame < p.told_frame || (g.frame == 0 && p.told_end)) {
        p.told = {};
        p.told_end = false;
    }
    p.told_frame = g.frame;
    const Told now{g.w.SCORE, g.w.LEVEL, g.w.LIVES_REST};
    p.text = page_announcement(page_words(p), p.told, now);
    p.told = now;
    if (driver_done(p.driver) && !p.told_end) {
        p.told_end = true;
        const std::string end = page_end_prompt(p);
        p.text += (p.text.empty() || end.empty() ? "" : " ") + end;
    }
    return p.text.c_str();
}

} // extern "C"
