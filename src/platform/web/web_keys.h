// The keys group of the page's settings section: a row for each control the
// page honours, moved to the next key the player presses, and the default
// keys and buttons again. The rules are the settings file's (rebind_key in
// bindings.h); the numbers are the page script's too (QV.KEYS in
// quilvarendos-protocol.js).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "driver/bindings.h"

namespace qv {

struct Page;

// The rows, in order: the game's keys, then the page's own actions (the
// window's speed, fullscreen, screenshot and clip leave their keys to the
// browser here).
constexpr std::array<Control, 9> PAGE_KEY_ROWS = {
    Control::left,  Control::right,   Control::fire, Control::quit,  Control::enter,
    Control::pause, Control::restart, Control::mute, Control::submit};

// What qv_keys_text tells of a row.
constexpr int KEYS_LABEL = 0;   // the control's name
constexpr int KEYS_SHOWN = 1;   // its keys, as the controls line names them
constexpr int KEYS_WAITING = 2; // read aloud while the row waits for a key
constexpr int KEYS_PAD = 3;     // its gamepad button ("gamepad A"), "" for none

// What a key or button pressed while a row waits came to (qv_bind_key,
// qv_bind_button): a key without
// a name (Shift alone) leaves the row waiting.
constexpr int KEY_WAITING = 0;
constexpr int KEY_BOUND = 1;     // bound and kept: the controls line and prompt change
constexpr int KEY_REFUSED = 2;   // nothing changed, the row waits no more
constexpr int KEY_CANCELLED = 3; // Escape
constexpr int KEY_PASSED = 4;    // Tab: the wait ends and the focus moves on, as ever

struct KeyPressed {
    int result = KEY_WAITING;
    std::string said; // for the live region
};

// The key (KeyboardEvent.key and .code) pressed for `c`, with Ctrl, Alt or
// Meta held or not.
KeyPressed page_bind_key(Page& p, Control c, std::string_view key, std::string_view code,
                         bool modifiers);

// The gamepad's button `index` (the standard layout's) pressed for `c`; one
// without a name (a trigger) leaves the row waiting.
KeyPressed page_bind_button(Page& p, Control c, int index);

// The default keys and buttons again, the sound and the palette kept; what
// to read aloud.
std::string page_default_keys(Page& p);

} // namespace qv
