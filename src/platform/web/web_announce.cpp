// What the page reads aloud (its live region): the level, the lives and the
// score when they change, how the game ended, and that B sends the game
// to the board once a board answers.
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
        p.told_send = false;
    }
    p.told_frame = g.frame;
    const Told now{g.w.SCORE, g.w.LEVEL, g.w.LIVES_REST};
    p.text = page_announcement(page_words(p), p.told, now);
    p.told = now;
    if (driver_done(p.driver) && !p.told_end) {
        p.told_end = true;
        const std::string end = page_end_prompt(p);
        p.text += (p.text.empty() || end.empty() ? "" : " ") + end;
        p.told_send = !page_send_phrase(p).empty();
    } else if (p.told_end && !p.told_send) {
        // The board answered after the end was told: B is told once, alone.
        const std::string send = page_send_phrase(p);
        p.told_send = !send.empty();
        if (p.told_send) p.text += p.text.empty() ? send.substr(send.find_first_not_of(' ')) : send;
    }
    return p.text.c_str();
}

} // extern "C"
