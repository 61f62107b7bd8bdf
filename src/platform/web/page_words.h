// What the page says to a player, in the player's language: the controls
// line, the pause mark, the touch buttons and the line at the end of a game.
// English, and the languages below; the game's own Hebrew panel is the
// game's and stays as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/bindings.h"
#include "driver/run_end.h"

namespace qv {

// The texts qv_text hands the page, by number.
enum class PageText : int {
    help_keys,    // the keyboard's controls, one item a line
    help_touch,   // the touch buttons', one item a line
    help_pad,     // a gamepad's, one item a line
    paused_keys,  // the pause mark
    paused_touch, //   ... on a touch screen (the mark is tapped to go on)
    paused_pad,   //   ... with a gamepad
    fire,         // the touch buttons
    pause,
    quit,
    turn_left,
    turn_right,
    restart, // the touch screen's restart button (its label; it shows ↻)
    lang,    // the language's tag ("en", "he", ...)
    dir,     // "ltr" or "rtl"
    count,
};

// How the player is asked to play again.
enum class AgainBy : uint8_t { keys, touch, pad };

struct PageWords; // one language's texts

// How many languages the page speaks: English, Hebrew, German, French, Spanish.
constexpr size_t PAGE_LANGUAGES = 5;

// The first of the player's languages (a list like "he-IL,en-US,en", as
// navigator.languages gives it) that the page speaks; English if none.
const PageWords& page_words_for(std::string_view languages);
const PageWords& english_words();

// A text as the language has it; the controls line and the pause mark name
// keys as "{control:word}" (the word for the key by default, bindings.h).
std::string_view page_text(const PageWords& w, PageText t);

// The text with the keys and gamepad buttons as the player has them: a
// "{pad.control:word}" names the control's button as bound, "—" for none.
std::string page_text_for_keys(const PageWords& w, PageText t, const Bindings& b);

// A button as a player reads it: "A", "Start", "LB", "D-pad ←".
std::string pad_button_read(std::string_view name);

// Which of the languages `w` is, from 0 (English) in the order above.
size_t page_words_index(const PageWords& w);

// "Game over. Score: 3348. Press Enter to play again." and the like, for a
// run that ended with `end` after `frames` frames with `score` points.
std::string page_end_line(const PageWords& w, RunEnd end, uint64_t frames, int32_t score,
                          AgainBy again, const Bindings& b = default_bindings());

// " B: send to the board." after the end line while a board answers, in
// the language of `w` with the key as bound.
std::string page_send_line(const PageWords& w, const Bindings& b = default_bindings());

// A control's keys as the controls line names them ("Space", "Leertaste"
// while it has its default key, "F" once moved), a second one after a comma
// ("P, Pause").
std::string page_keys_shown(const PageWords& w, const Bindings& b, Control c);

// The panel's values the page reads aloud, as last told.
struct Told {
    int32_t score = -1, level = -1, lives = -1; // -1: not told yet
};

// "Level 2. Lives: 4. Score: 320." with only what changed from `before`.
std::string page_announcement(const PageWords& w, const Told& before, const Told& now);

} // namespace qv
