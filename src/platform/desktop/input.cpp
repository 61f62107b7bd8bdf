#include "platform/desktop/input.h"

#include "platform/desktop/keymap.h"
#include "platform/desktop/present.h"

namespace qv {

namespace {

void release_keys(Input& in) {
    in.keys.clear();
    in.held.fill(false);
    in.drop_text = true;
}

void on_window_event(Input& in, const SDL_WindowEvent& e, bool no_pause) {
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        in.quit = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        in.had_focus = true;
        if (in.paused) {
            in.paused = false;
            in.resumed = true;
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (in.had_focus && !no_pause) {
            in.paused = true;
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
    switch (window_action_for_key(e.keysym.sym, e.keysym.mod)) {
    case WindowAction::toggle_fullscreen:
        if (!e.repeat) {
            toggle_fullscreen(w);
            in.redraw = true;
        }
        return;
    case WindowAction::save_screenshot:
        if (!e.repeat) save_snapshot(d.game->dev);
        return;
    case WindowAction::none:
        break;
    }
    if (driver_done(d)) {
        // The last picture of --frames stays up until Escape.
        if (e.keysym.sym == SDLK_ESCAPE) in.quit = true;
        return;
    }
    if (in.paused) return;
    in.drop_text = false;
    if (const auto k = game_key_for_keydown(e.keysym.sym, e.keysym.mod)) in.keys.push_back(*k);
}

void on_text(Input& in, const SDL_TextInputEvent& e, const Driver& d) {
    if (in.drop_text || in.paused || driver_done(d)) return;
    std::array<uint8_t, sizeof e.text> chars{};
    const int n = game_chars_for_text(e.text, chars.data(), static_cast<int>(chars.size()));
    for (int i = 0; i < n; ++i)
        in.keys.push_back(plain_key(chars[static_cast<size_t>(i)]));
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

} // namespace qv
