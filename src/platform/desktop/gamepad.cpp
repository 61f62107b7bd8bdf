#include "platform/desktop/gamepad.h"

#include <algorithm>

namespace qv {

namespace {

// A new held direction from the d-pad (first) or the stick.
PadPress turn_changed(Gamepads& g, uint64_t now_ms) {
    const int dir = g.dpad_left ? -1 : g.dpad_right ? 1 : g.stick;
    if (!pad_turn_set(g.turn, dir, now_ms)) return PadPress::none;
    return dir < 0 ? PadPress::left : PadPress::right;
}

} // namespace

void start_gamepads(Gamepads& g) {
    if (g.started) return;
    g.started = true;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void close_gamepads(Gamepads& g) {
    g.open.clear();
}

PadPress gamepad_event(Gamepads& g, const SDL_Event& e, uint64_t now_ms) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        if (ControllerHandle c{SDL_GameControllerOpen(e.cdevice.which)})
            g.open.push_back(std::move(c));
        return PadPress::none;
    case SDL_CONTROLLERDEVICEREMOVED: {
        SDL_GameController* gone = SDL_GameControllerFromInstanceID(e.cdevice.which);
        const auto it = std::find_if(g.open.begin(), g.open.end(),
                                     [gone](const ControllerHandle& c) { return c.get() == gone; });
        if (it != g.open.end()) g.open.erase(it);
        // A pad pulled out while turning stops turning.
        g.dpad_left = g.dpad_right = false;
        g.stick = 0;
        return turn_changed(g, now_ms);
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            g.dpad_left = down;
            return turn_changed(g, now_ms);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            g.dpad_right = down;
            return turn_changed(g, now_ms);
        case SDL_CONTROLLER_BUTTON_A:
            return down ? PadPress::fire : PadPress::none;
        case SDL_CONTROLLER_BUTTON_START:
            return down ? PadPress::start : PadPress::none;
        case SDL_CONTROLLER_BUTTON_BACK:
            return down ? PadPress::back : PadPress::none;
        case SDL_CONTROLLER_BUTTON_Y:
            return down ? PadPress::restart : PadPress::none;
        default:
            return PadPress::none;
        }
    }
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) return PadPress::none;
        g.stick = stick_direction(g.stick, e.caxis.value);
        return turn_changed(g, now_ms);
    default:
        return PadPress::none;
    }
}

} // namespace qv
