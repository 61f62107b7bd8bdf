// The page's controls besides the keyboard's game keys, mapped to the
// player's actions (driver/play.h decides what comes of them): the pause (P,
// the Pause key, a gamepad's Start, the pause button, the page out of
// sight), restart (R, a gamepad's Y), the touch screen's buttons and
// gamepads, whose held turn (and held fire button) repeats as a held key
// does. The page's script reports what is held
// and the time; the decisions are here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "driver/bindings.h"
#include "driver/held_repeat.h"
#include "driver/host_action.h"

namespace qv {

struct Page;
struct PageWords;

// Bits of the touch buttons held (qv_touch).
constexpr int TOUCH_LEFT = 1;
constexpr int TOUCH_RIGHT = 2;
constexpr int TOUCH_FIRE = 4;
constexpr int TOUCH_PAUSE = 8;
constexpr int TOUCH_QUIT = 16;

// A gamepad's buttons held (qv_pad): bit i is the Gamepad API's standard
// layout's button i, named for the bindings by pad_button_name. The bits of
// the buttons the default bindings use:
constexpr int PAD_BUTTONS = 17;
constexpr int PAD_A = 1 << 0;
constexpr int PAD_Y = 1 << 3;
constexpr int PAD_BACK = 1 << 8;
constexpr int PAD_START = 1 << 9;
constexpr int PAD_LEFT = 1 << 14; // the d-pad's
constexpr int PAD_RIGHT = 1 << 15;

// Bits of what the page shows besides the picture (qv_status).
constexpr int STATUS_RUNNING = 1;
constexpr int STATUS_ENDED = 2;
constexpr int STATUS_PAUSED = 4;   // the pause mark
constexpr int STATUS_HELP = 8;     // the controls line
constexpr int STATUS_TOUCH = 16;   // the touch buttons
constexpr int STATUS_PAD = 32;     // a gamepad is connected
constexpr int STATUS_RESTART = 64; // the touch screen's restart button (page_touch_restart)

struct PageInput {
    const PageWords* words = nullptr; // the player's language (English until told)
    bool touch = false;               // the touch buttons are shown
    int touch_held = 0;               // TOUCH_* bits
    PadTurn touch_turn;
    PadTurn touch_fire; // dir 1 while held
    int pad_held = 0;   // PAD_* bits, on any pad
    int stick = 0;      // the left stick's direction
    bool pad_connected = false;
    PadTurn pad_turn;
};

const PageWords& page_words(const Page& p);

// The page's keys for the player's actions (KeyboardEvent.key), as bound:
// by default P and Pause pause and go on, R restarts, M mutes. (The
// window's own actions, the speed, fullscreen, screenshot and clip, are not
// the page's: those keys stay the game's or the browser's.)
std::optional<HostAction> host_action_for_page_key(std::string_view key,
                                                   const Bindings& b = default_bindings());

// The page's key `key` (KeyboardEvent.key, without Ctrl, Alt or Meta) at
// `code` (KeyboardEvent.code). Returns the PAGE_* bits as qv_key does.
int page_key(Page& p, std::string_view key, std::string_view code = {});

// The page went out of sight or came back: the same pause, and the touch
// buttons let go.
void page_set_hidden(Page& p, bool hidden);

// The touch buttons now held, at `now_ms`. (Another game comes from a tap on
// the end line, which is Enter.)
void page_touch(Page& p, int held, uint64_t now_ms);

// The touch screen's restart button, tapped (it acts when let go, so a
// finger sliding over it does nothing) or pressed from the keyboard: the
// game again from its start with its seed, as R. It is offered (and acts)
// only while a game played here is paused on a touch layout, never while
// turning and firing. Returns PAGE_RESTART when the game is to start again.
int page_touch_restart(Page& p);

// The gamepads now: buttons held, the left stick's x from -1 to 1, whether
// any is connected. Returns PAGE_RESTART when they ask for another game
// (or the same again), PAGE_BACK when a press stopped a kept game shown.
int page_pad(Page& p, int held, double stick_x, bool connected, uint64_t now_ms);

// Before a frame: the repeat of a held control that is due longest, only
// while no key waits for the game (so at most one between two frames and
// the cannon never turns on after the button is up).
void page_repeat_held(Page& p, uint64_t now_ms);

int page_status(const Page& p);

// The bindings' name of the standard layout's button `index` ("a", "dpleft"),
// or "" for one they have no name for (the triggers) or out of range.
std::string_view pad_button_name(int index);

// The end line in the player's language, saying what to press or tap.
std::string page_end_prompt(const Page& p);

// What the end line adds while the game that ended may go to the world
// board with B (page_send_line), or "": while a board answers, for a game
// played here that the board takes (one that ended with game over or
// Escape, the autopilot's too), not yet sent, not today's challenge (sent
// by itself), and not on a touch screen's line, which names no keys.
std::string page_send_phrase(const Page& p);

} // namespace qv
