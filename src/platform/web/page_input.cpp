#include "platform/web/page_input.h"

#include <cmath>

#include "driver/key_names.h"
#include "platform/web/page_words.h"
#include "platform/web/web_page.h"
#include "platform/web/web_replays.h"

namespace qv {

namespace {

bool running(const Page& p) {
    return p.driver.started && !driver_done(p.driver);
}

bool ended(const Page& p) {
    return p.driver.started && driver_done(p.driver);
}

bool paused(const Page& p) {
    return p.input.player_paused || p.input.hidden;
}

// A key for the game, straight into its keyboard queue.
void give(Page& p, Keystroke k) {
    if (driver_key(p.driver, k)) ++p.keys_accepted;
}

Keystroke turn_key(int dir) {
    return extended_key(dir < 0 ? pc::SCAN_LEFT : pc::SCAN_RIGHT);
}

// Escape quits at once, paused or not: the game reads it next frame.
void quit(Page& p) {
    p.input.player_paused = false;
    p.clock_fresh = true;
    give(p, plain_key(pc::ESCAPE));
}

// A press of a control that plays: only into a running game that is not paused.
bool playing(const Page& p) {
    return running(p) && !paused(p);
}

// The turn the buttons hold: a new press wins, then whichever is still held.
int held_turn(int was, int held, int pressed, int left_bit, int right_bit) {
    int dir = was;
    if (pressed & left_bit) dir = -1;
    if (pressed & right_bit) dir = 1;
    if (dir < 0 && !(held & left_bit)) dir = held & right_bit ? 1 : 0;
    if (dir > 0 && !(held & right_bit)) dir = held & left_bit ? -1 : 0;
    return dir;
}

bool due(const PadTurn& t, uint64_t now_ms) {
    return t.dir != 0 && now_ms >= t.next_ms;
}

} // namespace

const PageWords& page_words(const Page& p) {
    return p.input.words ? *p.input.words : english_words();
}

bool is_pause_key(std::string_view key) {
    return key == "p" || key == "P" || key == "Pause";
}

int page_running_key(Page& p, std::string_view key) {
    PageInput& in = p.input;
    if (is_pause_key(key)) {
        in.any_key = true;
        page_set_paused(p, !in.player_paused);
        return PAGE_KEEP;
    }
    const std::optional<Keystroke> k = keystroke_for_page_key(key);
    if (!k) return 0;
    in.any_key = true;
    if (*k == plain_key(pc::ESCAPE)) {
        quit(p);
    } else if (!paused(p)) {
        // Straight into the game's keyboard queue, like a PC's keyboard
        // buffer: a tap that falls between two frames is not lost.
        give(p, *k);
    }
    // (While paused the game sees nothing; the keys waiting stay queued.)
    return PAGE_KEEP;
}

void page_set_paused(Page& p, bool on) {
    if (!running(p) || p.input.player_paused == on) return;
    p.input.player_paused = on;
    p.clock_fresh = true; // the frames due meanwhile are not made up
}

void page_set_hidden(Page& p, bool hidden) {
    PageInput& in = p.input;
    if (in.hidden == hidden) return;
    in.hidden = hidden;
    p.clock_fresh = true;
    if (hidden) {
        in.touch_held = 0;
        pad_turn_set(in.touch_turn, 0, 0);
        pad_turn_set(in.touch_fire, 0, 0);
    }
}

void page_touch(Page& p, int held, uint64_t now_ms) {
    PageInput& in = p.input;
    const int pressed = held & ~in.touch_held;
    in.touch_held = held;
    in.touch = true;
    if (pressed) in.any_key = true;
    const int dir = held_turn(in.touch_turn.dir, held, pressed, TOUCH_LEFT, TOUCH_RIGHT);
    if (pad_turn_set(in.touch_turn, dir, now_ms) && playing(p)) give(p, turn_key(dir));
    if (pad_turn_set(in.touch_fire, held & TOUCH_FIRE ? 1 : 0, now_ms) && playing(p))
        give(p, plain_key(pc::SPACE));
    if (!running(p)) return;
    if (pressed & TOUCH_QUIT) {
        quit(p);
    } else if (pressed & TOUCH_PAUSE) {
        page_set_paused(p, !in.player_paused);
    }
}

int page_pad(Page& p, int held, double stick_x, bool connected, uint64_t now_ms) {
    PageInput& in = p.input;
    in.pad_connected = connected;
    if (!connected) held = 0;
    const int pressed = held & ~in.pad_held;
    in.pad_held = held;
    const double x = std::isfinite(stick_x) && connected ? stick_x : 0.0;
    const int axis = static_cast<int>(std::lround(std::fmax(-1.0, std::fmin(1.0, x)) * 32767));
    in.stick = stick_direction(in.stick, axis);
    // The d-pad first, then the stick, as in the window.
    const int dir = held & PAD_LEFT ? -1 : held & PAD_RIGHT ? 1 : in.stick;
    const bool turned = pad_turn_set(in.pad_turn, dir, now_ms);
    if (turned || pressed) in.any_key = true;
    if (ended(p)) return pressed & (PAD_A | PAD_START) ? PAGE_RESTART : 0;
    if (!running(p)) return 0;
    if (pressed & PAD_BACK) {
        quit(p);
        return 0;
    }
    if (pressed & PAD_START) {
        page_set_paused(p, !in.player_paused);
        return 0;
    }
    if (!playing(p)) return 0;
    if (turned) give(p, turn_key(dir));
    if (pressed & PAD_A) give(p, plain_key(pc::SPACE));
    return 0;
}

void page_repeat_held(Page& p, uint64_t now_ms) {
    if (!playing(p) || p.driver.game->kb.count > 0) return;
    PageInput& in = p.input;
    PadTurn* const held[] = {&in.touch_turn, &in.touch_fire, &in.pad_turn};
    PadTurn* next = nullptr;
    for (PadTurn* t : held)
        if (due(*t, now_ms) && (!next || t->next_ms < next->next_ms)) next = t;
    if (!next || !pad_turn_repeat_due(*next, now_ms)) return;
    give(p, next == &in.touch_fire ? plain_key(pc::SPACE) : turn_key(next->dir));
}

int page_status(const Page& p) {
    const PageInput& in = p.input;
    int s = 0;
    if (running(p)) s |= STATUS_RUNNING;
    if (ended(p)) s |= STATUS_ENDED;
    if (running(p) && paused(p)) s |= STATUS_PAUSED;
    if (in.touch) s |= STATUS_TOUCH;
    if (in.pad_connected) s |= STATUS_PAD;
    // Beside the picture the line stays; over it, only until the first key.
    const bool over = p.regions.help_form == HELP_OVER_PICTURE;
    if (p.driver.started && (!over || !in.any_key)) s |= STATUS_HELP;
    return s;
}

std::string page_end_prompt(const Page& p) {
    if (!ended(p)) return {};
    if (p.driver.checker.playback) return page_replay_prompt(page_words(p), p.driver);
    const AgainBy by = p.input.touch           ? AgainBy::touch
                       : p.input.pad_connected ? AgainBy::pad
                                               : AgainBy::keys;
    return page_end_line(page_words(p), p.driver.end, p.driver.game->frame, p.driver.game->w.SCORE,
                         by);
}

} // namespace qv
