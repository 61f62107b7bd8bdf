#include "platform/web/page_input.h"

#include <array>
#include <cmath>

#include "driver/key_names.h"
#include "platform/web/page_words.h"
#include "platform/web/web_attract.h"
#include "platform/web/web_best.h"
#include "platform/web/web_page.h"
#include "platform/web/web_replays.h"

namespace qv {

namespace {

// A key for the play (a game key straight into the game's keyboard queue
// while it runs, like a PC's keyboard buffer: a tap that falls between two
// frames is not lost).
bool give(Page& p, Keystroke k) {
    const bool running = play_running(p.driver);
    const bool meant = play_key(p.play, p.driver, k);
    if (meant && running) ++p.keys_accepted;
    return meant;
}

Keystroke turn_key(int dir) {
    return extended_key(dir < 0 ? pc::SCAN_LEFT : pc::SCAN_RIGHT);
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

// PAGE_RESTART once the play asks for another game.
int restart_bit(const Page& p) {
    return p.play.next != NextGame::none ? PAGE_RESTART : 0;
}

// The restart button is shown: a game played here, paused, on a touch layout.
bool restart_offered(const Page& p) {
    return p.input.touch && play_stage(p.play, p.driver) == PlayStage::paused &&
           !play_watching(p.driver);
}

// The page's controls: the game's keys, pause, restart and mute.
std::optional<Control> page_control(const Bindings& b, std::string_view name) {
    const std::optional<Control> c = control_for_key(b, name);
    if (!c) return std::nullopt;
    switch (*c) {
    case Control::speed:
    case Control::fullscreen:
    case Control::screenshot:
    case Control::clip:
        return std::nullopt;
    default:
        return c;
    }
}

// The buttons of the pad's held bits bound to `c`.
int pad_bits(const Bindings& b, Control c) {
    int bits = 0;
    for (int i = 0; i < PAD_BUTTONS; ++i) {
        const std::string_view name = pad_button_name(i);
        if (!name.empty() && control_for_button(b, name) == c) bits |= 1 << i;
    }
    return bits;
}

// The buttons of the pad's held bits bound to a control other than a turn
// (a turn is pressed when it starts).
int pad_press_bits(const Bindings& b) {
    int bits = 0;
    for (int i = 0; i < PAD_BUTTONS; ++i) {
        const std::string_view name = pad_button_name(i);
        const std::optional<Control> c = name.empty() ? std::nullopt : control_for_button(b, name);
        if (c && *c != Control::left && *c != Control::right) bits |= 1 << i;
    }
    return bits;
}

} // namespace

std::string_view pad_button_name(int index) {
    // The Gamepad API's standard layout, in its order.
    static constexpr std::array<std::string_view, PAD_BUTTONS> NAMES = {
        "a",    "b",      "x",      "y",       "leftshoulder", "rightshoulder",
        "",     "",       "back",   "start",   "leftstick",    "rightstick",
        "dpup", "dpdown", "dpleft", "dpright", "guide"};
    if (index < 0 || index >= PAD_BUTTONS) return {};
    return NAMES[static_cast<size_t>(index)];
}

const PageWords& page_words(const Page& p) {
    return p.input.words ? *p.input.words : english_words();
}

std::optional<HostAction> host_action_for_page_key(std::string_view key, const Bindings& b) {
    const std::optional<Control> c = page_control(b, page_key_name(key));
    return c ? control_action(*c) : std::nullopt;
}

int page_key(Page& p, std::string_view key, std::string_view code) {
    const bool running = play_running(p.driver);
    const Bindings& b = p.bindings;
    const std::string name = page_key_name(key, code);
    const std::optional<Control> c = page_control(b, name);
    // A key some control had by default and no longer: nothing.
    if (!c && page_control(default_bindings(), name)) return running ? PAGE_KEEP : 0;
    if (const std::optional<HostAction> a = c ? control_action(*c) : std::nullopt) {
        const bool taken = play_act(p.play, p.driver, *a);
        const int submit = taken && *a == HostAction::submit ? PAGE_SUBMIT : 0;
        return (taken || running ? PAGE_KEEP : 0) | restart_bit(p) | submit;
    }
    const std::optional<Keystroke> k = c ? control_keystroke(*c) : keystroke_for_page_key(key);
    if (!k) return 0;
    give(p, *k);
    // Not running: the page keeps the arrows and space from scrolling.
    const bool keep =
        running || k->extended || *k == plain_key(pc::SPACE) || p.play.next != NextGame::none;
    return (keep ? PAGE_KEEP : 0) | restart_bit(p);
}

void page_set_hidden(Page& p, bool hidden) {
    PageInput& in = p.input;
    if (p.play.away == hidden) return;
    play_set_away(p.play, hidden);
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
    if (pressed) p.play.any_key = true;
    const bool live = play_live(p.play, p.driver);
    const int dir = held_turn(in.touch_turn.dir, held, pressed, TOUCH_LEFT, TOUCH_RIGHT);
    if (pad_turn_set(in.touch_turn, dir, now_ms) && live) give(p, turn_key(dir));
    if (pad_turn_set(in.touch_fire, held & TOUCH_FIRE ? 1 : 0, now_ms) && live)
        give(p, plain_key(pc::SPACE));
    if (!play_running(p.driver)) return;
    if (pressed & TOUCH_QUIT) {
        give(p, plain_key(pc::ESCAPE));
    } else if (pressed & TOUCH_PAUSE) {
        play_act(p.play, p.driver, HostAction::toggle_pause);
    }
}

int page_touch_restart(Page& p) {
    if (!restart_offered(p)) return 0;
    play_act(p.play, p.driver, HostAction::restart);
    return restart_bit(p);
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
    const Bindings& b = p.bindings;
    const auto hit = [&](Control c) { return (pressed & pad_bits(b, c)) != 0; };
    // The bound left and right first, then the stick, as in the window.
    const int dir = held & pad_bits(b, Control::left)    ? -1
                    : held & pad_bits(b, Control::right) ? 1
                                                         : in.stick;
    const bool turned = pad_turn_set(in.pad_turn, dir, now_ms);
    // What the window counts as a press (a bound button, a turn begun) stops
    // a kept game shown, as a key does, and does nothing else then.
    if ((turned || (pressed & pad_press_bits(b)) != 0) && page_attract_pressed(p, now_ms))
        return PAGE_BACK;
    if (turned || pressed) p.play.any_key = true;
    // As in the window (by default A fires, Start pauses, Y restarts, Back
    // is Escape): at the end fire and pause ask for another game.
    if (play_ended(p.driver) && (hit(Control::fire) || hit(Control::pause)))
        play_act(p.play, p.driver, HostAction::play_again);
    if (hit(Control::restart)) play_act(p.play, p.driver, HostAction::restart);
    if (hit(Control::mute)) play_act(p.play, p.driver, HostAction::mute);
    if (hit(Control::enter)) give(p, plain_key(pc::ENTER));
    if (!play_running(p.driver)) return restart_bit(p);
    if (hit(Control::quit)) {
        give(p, plain_key(pc::ESCAPE));
        return 0;
    }
    if (hit(Control::pause)) {
        play_act(p.play, p.driver, HostAction::toggle_pause);
        return 0;
    }
    if (!play_live(p.play, p.driver)) return 0;
    if (turned) give(p, turn_key(dir));
    if (hit(Control::fire)) give(p, plain_key(pc::SPACE));
    return 0;
}

void page_repeat_held(Page& p, uint64_t now_ms) {
    if (!play_live(p.play, p.driver) || p.driver.game->kb.count > 0) return;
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
    const PlayStage stage = play_stage(p.play, p.driver);
    if (play_running(p.driver)) s |= STATUS_RUNNING;
    if (play_ended(p.driver)) s |= STATUS_ENDED;
    if (stage == PlayStage::paused) s |= STATUS_PAUSED;
    if (in.touch) s |= STATUS_TOUCH;
    if (in.pad_connected) s |= STATUS_PAD;
    if (restart_offered(p)) s |= STATUS_RESTART;
    // Beside the picture the line stays; over it, only until the first key.
    const bool over = p.regions.help_form == HELP_OVER_PICTURE;
    if (p.driver.started && (!over || !p.play.any_key)) s |= STATUS_HELP;
    return s;
}

std::string page_end_prompt(const Page& p) {
    if (!play_ended(p.driver)) return {};
    if (play_watching(p.driver)) return page_replay_prompt(page_words(p), p.driver);
    const AgainBy by = p.input.touch           ? AgainBy::touch
                       : p.input.pad_connected ? AgainBy::pad
                                               : AgainBy::keys;
    return page_end_line(page_words(p), p.driver.end, p.driver.game->frame, p.driver.game->w.SCORE,
                         by, p.bindings) +
           page_send_phrase(p);
}

std::string page_send_phrase(const Page& p) {
    const PageBoard& b = p.board;
    if (!b.answered || b.sent || b.before_challenge || p.input.touch) return {};
    if (!play_ended(p.driver) || !page_best_candidate(p.driver)) return {};
    return page_send_line(page_words(p), p.bindings);
}

} // namespace qv
