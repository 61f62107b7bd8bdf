#include "platform/desktop/input.h"

#include "platform/desktop/keymap.h"
#include "platform/desktop/present.h"

namespace qv {

namespace {

// Keys held when the focus goes are let go (their repeats would come
// from another window's keyboard); keys already typed still reach the game.
void release_keys(Input& in) {
    // Later repeats of these keys find held false and are ignored until the key is pressed anew.
    in.held.fill(false);
    in.drop_text = true;
}

// What the events of one pass reach: the window's own state, the play and the run.
struct Host {
    Input& in;
    Play& play;
    Window& w;
    NativeRun& r;
};

void on_window_event(Host& h, const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        play_act(h.play, h.r.driver, HostAction::stop);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        h.in.had_focus = true;
        play_set_away(h.play, false);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (h.in.had_focus && !h.r.opts.no_pause) {
            play_set_away(h.play, true);
            release_keys(h.in);
        }
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        h.in.redraw = true;
        break;
    default:
        break;
    }
}

// A held key repeats into the next frame only while nothing waits for the
// game: at 12 frames a second a desktop's 25 repeats a second would fill
// the game's queue and have the cannon turn on long after the key is up.
bool repeat_waits(const Input& in, const Driver& d) {
    // kb.count covers keys handed over in earlier frames that the game has not read yet;
    // repeat_queued covers the frame being gathered.
    return in.repeat_queued || d.game->kb.count > 0;
}

// An action of the player's, and what the window itself does for it.
void act(Host& h, HostAction a) {
    if (!play_act(h.play, h.r.driver, a)) return;
    switch (a) {
    case HostAction::fullscreen:
        toggle_fullscreen(h.w);
        h.in.redraw = true;
        break;
    case HostAction::screenshot:
        save_snapshot(h.r.driver.game->dev, palette_rgb(h.w.palette_name));
        break;
    case HostAction::save_clip:
        h.in.save_clip = true;
        break;
    case HostAction::submit:
        h.in.submit = true;
        break;
    default:
        break;
    }
}

// A keystroke: kept for the next frame while the game is live (the frame
// gives it to the play), otherwise the play decides now.
void key(Host& h, Keystroke k) {
    if (play_live(h.play, h.r.driver))
        h.in.keys.push_back(k);
    else
        play_key(h.play, h.r.driver, k);
}

void on_key_down(Host& h, const SDL_KeyboardEvent& e) {
    Input& in = h.in;
    const Driver& d = h.r.driver;
    const SDL_Scancode sc = e.keysym.scancode;
    const bool tracked = sc >= 0 && sc < SDL_NUM_SCANCODES;
    in.drop_text = true;
    if (!e.repeat) ++in.presses;
    if (e.repeat) {
        // A key held since before the focus was lost stays released.
        if (!tracked || !in.held[static_cast<size_t>(sc)]) return;
    } else if (tracked) {
        in.held[static_cast<size_t>(sc)] = true;
    }
    const KeyBinding bound = binding_for_key(in.bindings, e.keysym);
    if (bound.taken_away) return;
    if (const std::optional<HostAction> a =
            bound.control ? control_action(*bound.control) : std::nullopt) {
        if (!e.repeat) act(h, *a);
        return;
    }
    const std::optional<Keystroke> k = bound.control
                                           ? control_keystroke(*bound.control)
                                           : game_key_for_keydown(e.keysym.sym, e.keysym.mod);
    if (!play_live(h.play, d)) {
        if (k && !e.repeat) play_key(h.play, h.r.driver, *k);
        return;
    }
    if (e.repeat && repeat_waits(in, d)) return;
    // A bound key's character (a letter bound to fire) is not the game's too.
    in.drop_text = bound.control.has_value();
    in.repeat_queued = in.repeat_queued || e.repeat;
    if (k) in.keys.push_back(*k);
}

void on_text(Host& h, const SDL_TextInputEvent& e) {
    if (h.in.drop_text || !play_live(h.play, h.r.driver)) return;
    std::array<uint8_t, sizeof e.text> chars{};
    const int n = game_chars_for_text(e.text, chars.data(), static_cast<int>(chars.size()));
    for (int i = 0; i < n; ++i)
        h.in.keys.push_back(plain_key(chars[static_cast<size_t>(i)]));
}

// At the end of a run a gamepad's A and Start ask for another game.
bool act_again(Host& h) {
    if (!play_ended(h.r.driver)) return false;
    act(h, HostAction::play_again);
    return true;
}

// The pad's buttons (as bound; by default A fires, Start pauses, Y
// restarts, Back is Escape); at the end fire and pause ask for another game.
void on_pad(Host& h, PadPress p) {
    Play& play = h.play;
    Driver& d = h.r.driver;
    if (p != PadPress::none) ++h.in.presses;
    switch (p) {
    case PadPress::left:
    case PadPress::right:
        if (play_live(play, d))
            key(h, extended_key(p == PadPress::left ? pc::SCAN_LEFT : pc::SCAN_RIGHT));
        break;
    case PadPress::fire:
        if (!act_again(h)) key(h, plain_key(pc::SPACE));
        break;
    case PadPress::start:
        if (!act_again(h)) act(h, HostAction::toggle_pause);
        break;
    case PadPress::restart:
        act(h, HostAction::restart);
        break;
    case PadPress::back:
        key(h, plain_key(pc::ESCAPE));
        break;
    case PadPress::enter:
        key(h, plain_key(pc::ENTER));
        break;
    case PadPress::mute:
        act(h, HostAction::mute);
        break;
    case PadPress::speed:
        act(h, HostAction::next_speed);
        break;
    case PadPress::fullscreen:
        act(h, HostAction::fullscreen);
        break;
    case PadPress::screenshot:
        act(h, HostAction::screenshot);
        break;
    case PadPress::clip:
        act(h, HostAction::save_clip);
        break;
    case PadPress::submit:
        act(h, HostAction::submit);
        break;
    case PadPress::none:
        break;
    }
}

void on_event(Host& h, const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        act(h, HostAction::stop);
        break;
    case SDL_WINDOWEVENT:
        on_window_event(h, e.window);
        break;
    case SDL_KEYDOWN:
        on_key_down(h, e.key);
        break;
    case SDL_KEYUP: {
        const SDL_Scancode sc = e.key.keysym.scancode;
        if (sc >= 0 && sc < SDL_NUM_SCANCODES) h.in.held[static_cast<size_t>(sc)] = false;
        break;
    }
    case SDL_TEXTINPUT:
        on_text(h, e.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
        ++h.in.presses;
        if (e.button.button == SDL_BUTTON_LEFT) h.in.pointer = Point{e.button.x, e.button.y};
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.state & SDL_BUTTON_LMASK) h.in.pointer = Point{e.motion.x, e.motion.y};
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
        on_pad(h, gamepad_event(h.in.pads, e, SDL_GetTicks64(), h.in.bindings));
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        forget_picture(h.w);
        h.in.redraw = true;
        break;
    default:
        break;
    }
}

} // namespace

void drain_events(Input& in, Play& play, Window& w, NativeRun& r) {
    Host h{in, play, w, r};
    SDL_Event e;
    while (SDL_PollEvent(&e))
        on_event(h, e);
}

void wait_events(Input& in, Play& play, Window& w, NativeRun& r, int timeout_ms) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeout_ms)) {
        Host h{in, play, w, r};
        on_event(h, e);
    }
    drain_events(in, play, w, r);
}

void repeat_pad_turn(Input& in, const Play& play, const Driver& d, uint64_t now_ms) {
    if (!play_live(play, d) || repeat_waits(in, d)) return;
    if (!pad_turn_repeat_due(in.pads.turn, now_ms)) return;
    in.keys.push_back(extended_key(in.pads.turn.dir < 0 ? pc::SCAN_LEFT : pc::SCAN_RIGHT));
    in.repeat_queued = true;
}

} // namespace qv
