// The exports for the world board section of the page (quilvarendos-board.js):
// its words, which board the game on screen belongs to, and today's
// challenge set up as the next game (the board's seed, mode and speed) and
// put away again once it is over; what the end prompt knows of the board.
// The script does the talking to the board;
// the board proves every game itself.
#include <optional>
#include <string>
#include <string_view>

#include "driver/json.h"
#include "driver/speeds.h"
#include "gfx/modes.h"
#include "platform/web/board_words.h"
#include "platform/web/page_input.h"
#include "platform/web/web_board.h"
#include "platform/web/web_page.h"

using namespace qv;

namespace {

// "normal", or the frames a second when the speed has no name.
std::string speed_text(int fps) {
    const std::string_view named = speed_name(fps);
    return named.empty() ? std::to_string(fps) : std::string(named);
}

} // namespace

extern "C" {

// A text of the board section in the player's language (BoardText,
// board_words.h), with the NUL-separated pieces `args` filled in.
const char* qv_board_words(int which, const char* args, int length) {
    if (which < 0 || which >= static_cast<int>(BoardText::count)) return hand_over({});
    return hand_over(
        board_words(page_words(the_page()), static_cast<BoardText>(which), view_of(args, length)));
}

// The board of the game on screen (or of the next one), as the board's
// query has it: "mode=640x480&speed=normal".
const char* qv_board_query() {
    const Page& p = the_page();
    const bool on_screen = p.driver.started;
    const Mode mode = on_screen ? p.driver.setup.mode : p.opts.mode;
    const int fps = on_screen ? p.driver.setup.fps : p.opts.fps;
    return hand_over("mode=" + mode_text(mode) + "&speed=" + speed_text(fps));
}

// The boards there are: {"modes": ["640x200", ...], "speeds": ["slow", ...]}.
const char* qv_board_choices() {
    std::string out;
    JsonWriter j(out);
    j.object().key("modes").array();
    for (const Mode m : SUPPORTED_MODES)
        j.text(mode_text(m));
    j.end_array().key("speeds").array();
    for (const NamedSpeed& s : NAMED_SPEEDS)
        j.text(s.name);
    j.end_array().end_object();
    return hand_over(out);
}

// Sets up today's challenge as the next game: the board's `seed`, `mode`
// ("640x480") and `speed` ("normal" or frames a second), played by the
// player to its end. Returns 1, or 0 when the board sent what no game can be.
int qv_challenge(uint32_t seed, const char* mode, int mode_length, const char* speed,
                 int speed_length) {
    Page& p = the_page();
    Mode m;
    std::string error;
    if (!parse_mode(view_of(mode, mode_length), m, error) || !is_supported_mode(m)) return 0;
    const std::string_view speed_name = view_of(speed, speed_length);
    int fps = speed_fps(speed_name);
    if (fps == 0) {
        for (const char c : speed_name) {
            if (c < '0' || c > '9' || fps > 1000) return 0;
            fps = fps * 10 + (c - '0');
        }
        if (fps < 1 || fps > 1000) return 0;
    }
    if (!p.board.before_challenge) p.board.before_challenge = p.opts;
    p.opts.seed = seed;
    p.opts.mode = m;
    p.opts.fps = fps;
    p.opts.autopilot = false;
    p.opts.frames.reset();
    return 1;
}

// Today's challenge is over: the next game is the page's own again.
void qv_challenge_over() {
    PageBoard& b = the_page().board;
    if (!b.before_challenge) return;
    the_page().opts = *b.before_challenge;
    b.before_challenge.reset();
}

// The board answered the script's question (`reached` 1), or nothing that
// is the board did (0). Returns 1 when the end prompt changed with it (it
// names the key that sends the game only while a board answers).
int qv_board_answered(int reached) {
    Page& p = the_page();
    const std::string before = page_end_prompt(p);
    p.board.answered = reached != 0;
    return page_end_prompt(p) != before ? 1 : 0;
}

// The game that ended went to the board (or waits in the browser to go):
// the end prompt offers it no more. Returns 1 when the prompt changed.
int qv_board_sent() {
    Page& p = the_page();
    const std::string before = page_end_prompt(p);
    p.board.sent = true;
    return page_end_prompt(p) != before ? 1 : 0;
}

} // extern "C"
