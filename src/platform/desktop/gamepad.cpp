/*
 * Turns SDL controller events into at most one PadPress each, keeping what is held in a Gamepads
 * that all open pads share. Button events are looked up in the bindings; the left and right
 * controls and the stick update held flags and meet in turn_changed, while other controls go
 * through press_for. The pads must be started first, since plug-in events are what open them.
 */
#include "platform/desktop/gamepad.h"

#include <algorithm>

namespace qv {

namespace {

// A new held direction from the d-pad (first) or the stick.
PadPress turn_changed(Gamepads& g, uint64_t now_ms) {
    // The d-pad beats the stick, and left beats right when both are down: dpad_right with the
    // stick at -1 gives 1.
    const int dir = g.dpad_left ? -1 : g.dpad_right ? 1 : g.stick;
    if (!pad_turn_set(g.turn, dir, now_ms)) return PadPress::none;
    return dir < 0 ? PadPress::left : PadPress::right;
}

PadPress press_for(Control c) {
    switch (c) {
    case Control::left:
        return PadPress::left;
    case Control::right:
        return PadPress::right;
    case Control::fire:
        return PadPress::fire;
    case Control::quit:
        return PadPress::back;
    case Control::enter:
        return PadPress::enter;
    case Control::pause:
        return PadPress::start;
    case Control::restart:
        return PadPress::restart;
    case Control::mute:
        return PadPress::mute;
    case Control::speed:
        return PadPress::speed;
    case Control::fullscreen:
        return PadPress::fullscreen;
    case Control::screenshot:
        return PadPress::screenshot;
    case Control::clip:
        return PadPress::clip;
    case Control::submit:
        return PadPress::submit;
    }
    return PadPress::none;
}

} // namespace

void start_gamepads(Gamepads& g) {
    // SDL counts subsystem starts, so the flag keeps repeated calls down to one.
    if (g.started) return;
    g.started = true;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void close_gamepads(Gamepads& g) {
    g.open.clear();
}

PadPress gamepad_event(Gamepads& g, const SDL_Event& e, uint64_t now_ms, const Bindings& b) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // For a plug-in `which` is a device index; for a removal it is an instance id, hence the
        // different lookup there.
        if (ControllerHandle c{SDL_GameControllerOpen(e.cdevice.which)})
            g.open.push_back(std::move(c));
        return PadPress::none;
    case SDL_CONTROLLERDEVICEREMOVED: {
        SDL_GameController* gone = SDL_GameControllerFromInstanceID(e.cdevice.which);
        const auto it = std::find_if(g.open.begin(), g.open.end(),
                                     [gone](const ControllerHandle& c) { return c.get() == gone; });
        // A pad that failed to open is not in the list, so nothing is erased.
        if (it != g.open.end()) g.open.erase(it);
        // A pad pulled out while turning stops turning.
        g.dpad_left = g.dpad_right = false;
        g.stick = 0;
        return turn_changed(g, now_ms);
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        const char* name = SDL_GameControllerGetStringForButton(
            static_cast<SDL_GameControllerButton>(e.cbutton.button));
        // SDL gives null for a button it cannot name; the empty name stands in.
        const std::optional<Control> c = control_for_button(b, name ? name : "");
        if (!c) return PadPress::none;
        if (*c == Control::left || *c == Control::right) {
            (*c == Control::left ? g.dpad_left : g.dpad_right) = down;
            return turn_changed(g, now_ms);
        }
        // Releases matter only to turning, handled above.
        return down ? press_for(*c) : PadPress::none;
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
