#include "platform/desktop/input.h"

#include "platform/desktop/keymap.h"
#include "platform/desktop/present.h"

namespace qv {

namespace {

// Keys held when the focus goes are let go (their repeats would come
// from another window's keyboard); keys already typed still reach the game.
void release_keys(Input& in) {
    in.held.fill(false);
    in.drop_text = true;
}

void set_player_pause(Input& in, bool on) {
    if (in.player_paused == on) return;
    in.player_paused = on;
    if (!paused(in)) in.resumed = true;
}

void on_window_event(Input& in, const SDL_WindowEvent& e, bool no_pause) {
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        in.quit = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        in.had_focus = true;
        if (in.focus_paused) {
            in.focus_paused = false;
            if (!paused(in)) in.resumed = true;
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (in.had_focus && !no_pause) {
            in.focus_paused = true;
            release_keys(in);
        }
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        in.redraw = true;
        break;
    default:
        break;
    }
}

// A held key repeats into the next frame only while nothing waits for the
// game: at 12 frames a second a desktop's 25 repeats a second would fill
// the game's queue and have the cannon turn on long after the key is up.
bool repeat_waits(const Input& in, const Driver& d) {
    return in.repeat_queued || d.game->kb.count > 0;
}

// The keys the window keeps for itself; true when `key` was one of them.
bool window_key(Input& in, const SDL_KeyboardEvent& e, Window& w, const Driver& d) {
    switch (window_action_for_key(e.keysym.sym, e.keysym.mod)) {
    case WindowAction::toggle_fullscreen:
        if (!e.repeat) {
            toggle_fullscreen(w);
            in.redraw = true;
        }
        return true;
    case WindowAction::save_screenshot:
        if (!e.repeat) save_snapshot(d.game->dev, palette_rgb(w.palette_name));
        return true;
    case WindowAction::toggle_pause:
        if (!e.repeat && !driver_done(d)) set_player_pause(in, !in.player_paused);
        return true;
    case WindowAction::next_speed:
        if (!e.repeat) in.next_speed = true;
        return true;
    case WindowAction::save_clip:
        if (!e.repeat) in.save_clip = true;
        return true;
    case WindowAction::none:
        return false;
    }
    return false;
}

void on_key_down(Input& in, const SDL_KeyboardEvent& e, Window& w, const Driver& d) {
    const SDL_Scancode sc = e.keysym.scancode;
    const bool tracked = sc >= 0 && sc < SDL_NUM_SCANCODES;
    in.drop_text = true;
    if (e.repeat) {
        // A key held since before the focus was lost stays released.
        if (!tracked || !in.held[static_cast<size_t>(sc)]) return;
    } else if (tracked) {
        in.held[static_cast<size_t>(sc)] = true;
    }
    if (window_key(in, e, w, d)) return;
    const bool escape = e.keysym.sym == SDLK_ESCAPE;
    if (driver_done(d)) {
        // The last picture stays up until Escape (or Enter, when it offers
        // another game).
        if (escape) in.quit = true;
        const bool enter = e.keysym.sym == SDLK_RETURN || e.keysym.sym == SDLK_KP_ENTER;
        if (enter && in.offer_again && !e.repeat) in.play_again = true;
        return;
    }
    if (paused(in)) {
        if (escape && !e.repeat) in.quit = true; // Escape still quits at once
        return;
    }
    in.any_key = true;
    if (e.repeat && repeat_waits(in, d)) return;
    in.drop_text = false;
    in.repeat_queued = in.repeat_queued || e.repeat;
    if (const auto k = game_key_for_keydown(e.keysym.sym, e.keysym.mod)) in.keys.push_back(*k);
}

void on_text(Input& in, const SDL_TextInputEvent& e, const Driver& d) {
    if (in.drop_text || paused(in) || driver_done(d)) return;
    std::array<uint8_t, sizeof e.text> chars{};
    const int n = game_chars_for_text(e.text, chars.data(), static_cast<int>(chars.size()));
    for (int i = 0; i < n; ++i)
        in.keys.push_back(plain_key(chars[static_cast<size_t>(i)]));
}

void on_pad(Input& in, PadPress p, const Driver& d) {
    if (p == PadPress::none) return;
    if (driver_done(d)) {
        if (p == PadPress::back) in.quit = true;
        if ((p == PadPress::fire || p == PadPress::start) && in.offer_again) in.play_again = true;
        return;
    }
    if (p == PadPress::start) {
        set_player_pause(in, !in.player_paused);
        return;
    }
    if (paused(in)) {
        if (p == PadPress::back) in.quit = true;
        return;
    }
    in.any_key = true;
    switch (p) {
    case PadPress::left:
        in.keys.push_back(extended_key(pc::SCAN_LEFT));
        break;
    case PadPress::right:
        in.keys.push_back(extended_key(pc::SCAN_RIGHT));
        break;
    case PadPress::fire:
        in.keys.push_back(plain_key(pc::SPACE));
        break;
    case PadPress::back: // as Escape: the game (or the replay) ends
        in.keys.push_back(plain_key(pc::ESCAPE));
        break;
    default:
        break;
    }
}

void on_event(Input& in, const SDL_Event& e, Window& w, const NativeRun& r) {
    switch (e.type) {
    case SDL_QUIT:
        in.quit = true;
        break;
    case SDL_WINDOWEVENT:
        on_window_event(in, e.window, r.opts.no_pause);
        break;
    case SDL_KEYDOWN:
        on_key_down(in, e.key, w, r.driver);
        break;
    case SDL_KEYUP: {
        const SDL_Scancode sc = e.key.keysym.scancode;
        if (sc >= 0 && sc < SDL_NUM_SCANCODES) in.held[static_cast<size_t>(sc)] = false;
        break;
    }
    case SDL_TEXTINPUT:
        on_text(in, e.text, r.driver);
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
        on_pad(in, gamepad_event(in.pads, e, SDL_GetTicks64()), r.driver);
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        forget_picture(w);
        in.redraw = true;
        break;
    default:
        break;
    }
}

} // namespace

void drain_events(Input& in, Window& w, const NativeRun& r) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        on_event(in, e, w, r);
}

void wait_events(Input& in, Window& w, const NativeRun& r, int timeout_ms) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeout_ms)) on_event(in, e, w, r);
    drain_events(in, w, r);
}

void repeat_pad_turn(Input& in, const Driver& d, uint64_t now_ms) {
    if (paused(in) || driver_done(d) || repeat_waits(in, d)) return;
    if (!pad_turn_repeat_due(in.pads.turn, now_ms)) return;
    in.keys.push_back(extended_key(in.pads.turn.dir < 0 ? pc::SCAN_LEFT : pc::SCAN_RIGHT));
    in.repeat_queued = true;
}

} // namespace qv
