// The browser front end's half in WebAssembly: a host over the run driver,
// as headless.cpp and the desktop are. The page's script keeps only what a
// page alone can do (the canvas, its events, the animation-frame timer) and
// carries out what this file decides: the URL's parameters are read with the
// command line's parser, the page's keys become PC keystrokes here, the frames
// due come from the desktop's frame clock, and the picture's rectangle and
// the part of it to redraw come from the shared view functions. Text comes in
// through the heap (the page copies it into malloc'd memory), never on the
// WebAssembly stack, so a parameter of any length is only a bad value.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"
#include "driver/key_names.h"
#include "driver/options.h"
#include "driver/pacing.h"
#include "driver/view.h"
#include "gfx/crc.h"
#include "platform/web/page_words.h"
#include "platform/web/panel_words.h"
#include "platform/web/web_page.h"
#include "platform/web/web_settings.h"
#include "platform/web/web_viewer.h"

namespace qv {
namespace {

// performance.now() counts milliseconds; the frame clock counts microseconds.
constexpr uint64_t TICKS_PER_SECOND = 1000000;
// Frames run only when the display refreshes, so the page may fall this far
// behind (4 refreshes at 60 Hz) and still catch up; the desktop's 4 frames
// would be less than one refresh above 240 frames a second.
constexpr uint64_t CATCH_UP_TICKS = 4 * TICKS_PER_SECOND / 60;
// --fps 0 runs frames back to back: this many each animation frame.
constexpr int UNPACED_FRAMES_PER_CALL = 100;

Page page;

} // namespace

Page& the_page() {
    return page;
}

namespace {

uint64_t ticks_of(double ms) {
    return ms > 0 ? static_cast<uint64_t>(ms * (static_cast<double>(TICKS_PER_SECOND) / 1000)) : 0;
}

uint64_t ms_of(double ms) {
    return ms > 0 ? static_cast<uint64_t>(ms) : 0;
}

} // namespace
} // namespace qv

using namespace qv;

extern "C" {

// Reads the page's URL query (`length` bytes; a NUL is one more character),
// once the page has opened. Returns 1, or 0 with the message in qv_message().
int qv_open(const char* query, int length) {
    const ParseResult r = parse_page_query(std::string_view(query, static_cast<size_t>(length)));
    if (!r.ok) {
        page.message = "quilvarendos: " + r.error;
        return 0;
    }
    page.opts = r.options;
    page_settings_opened(page);
    // A page just opened: nothing held or pressed yet (the language and the
    // kept mute stay).
    const PageWords* words = page.input.words;
    page.input = PageInput{};
    page.input.words = words;
    const bool muted = page.play.muted;
    page.play = Play{};
    page.play.muted = muted;
    return 1;
}

// Starts a game: the one the play asked for again (R) with its seed, or
// with `fallback_seed` (the page's random number) when the query gave no
// seed. Returns PAGE_RUNNING (and PAGE_ENDED for frames=0), or 0 after a
// graphics error, whose line is in qv_message().
int qv_start(uint32_t fallback_seed) {
    const Options& o = page.opts;
    RunSetup s;
    s.mode = o.mode;
    const bool same = play_take_next(page.play) == NextGame::same_seed && page.driver.started;
    s.seed = same ? page.driver.setup.seed : o.seed ? *o.seed : fallback_seed;
    s.autopilot = o.autopilot;
    s.fps = o.fps;
    s.frame_limit = o.frames;
    page.log.reset(o.frames.has_value());
    page_attract_reset(page);
    page.keys_accepted = 0;
    page.board.sent = false; // a new game to send
    std::vector<FrameSink*> sinks = {&page.log, &page.sounds};
    // A challenge fixes the game; a replay opened on the page plays instead;
    // a game played is recorded.
    const bool racing = page_race_setup(page, s);
    page_replay_setup(page, s, sinks);
    page_viewer_setup(page, sinks);
    const std::string error = driver_start(page.driver, s, DisplayFacts{}, std::move(sinks));
    if (!error.empty()) {
        page.message = error;
        return 0;
    }
    page_race_start(page, racing);
    page_race_follow(page); // a run over at once (frames=0): the race's game to its end
    page.play.host = HostKind::page;
    page.play.fps = page.driver.setup.fps; // the page has no speed key
    play_started(page.play, page.driver);
    page_viewer_started(page);
    page_screen_started(page);
    page.end_told = play_ended(page.driver);
    return PAGE_RUNNING | (page.end_told ? PAGE_ENDED : 0);
}

// An animation frame at `now_ms` (performance.now()): runs the frames due.
// While the page is hidden nothing runs, and the schedule starts afresh when
// it is back. Returns PAGE_DRAW and PAGE_ENDED bits.
int qv_frame(double now_ms, int visible) {
    Driver& d = page.driver;
    if (!play_running(d)) {
        // Stopped between frames (Escape while watching): said once, here.
        const bool untold = play_ended(d) && !page.end_told;
        page.end_told = page.end_told || untold;
        return untold ? PAGE_ENDED : 0;
    }
    page_set_hidden(page, visible == 0);
    if (play_paused(page.play)) return 0; // the schedule starts afresh after
    page_repeat_held(page, ms_of(now_ms));
    const uint64_t now = ticks_of(now_ms);
    if (page.play.fresh_clock) {
        page.clock = make_frame_clock(TICKS_PER_SECOND, page.play.fps, now);
        page.clock.max_late_ticks = std::max(page.clock.max_late_ticks, CATCH_UP_TICKS);
        page.play.fresh_clock = false;
    }
    const int most = page.play.fps == 0 ? UNPACED_FRAMES_PER_CALL : INT32_MAX;
    int ticks = 0, ran = 0;
    while (ticks < most && !driver_done(d) && frame_decision(page.clock, now).run) {
        ran += page_viewer_tick(page); // a watched replay's frames at the viewer's speed
        page_race_follow(page);        // the challenge's game to the same frame
        ++ticks;
    }
    int result = 0;
    if (ran > 0 && page_take_changes(page)) result |= PAGE_DRAW;
    if (driver_done(d)) {
        result |= PAGE_ENDED;
        page.end_told = true;
    }
    return result;
}

// A key from the page: KeyboardEvent.key, then after a NUL its
// KeyboardEvent.code (where the key is, for layouts whose letters are not
// Latin), `length` bytes in all; and whether Ctrl, Alt or Meta was held
// (those are the browser's). Returns PAGE_KEEP and PAGE_RESTART bits.
int qv_key(const char* key, int length, int modifiers) {
    // A key stops a kept game shown; it does nothing else then.
    if (page_attract_pressed(page, page.attract.last_ms)) return PAGE_KEEP | PAGE_BACK;
    if (modifiers != 0) return 0;
    const std::string_view given(key, static_cast<size_t>(length));
    const size_t nul = given.find('\0');
    const std::string_view name = given.substr(0, nul);
    const std::string_view code = nul == std::string_view::npos ? "" : given.substr(nul + 1);
    // A watched replay's controls, at its end too.
    if (page.viewing) {
        if (const std::optional<Keystroke> k = keystroke_for_page_key(name)) {
            if (const std::optional<ViewerAction> a = viewer_action_for_key(*k)) {
                viewer_act(page.viewer, *a);
                return PAGE_KEEP | PAGE_VIEWER;
            }
        }
    }
    return page_key(page, name, code);
}

// An animation frame at `now_ms` after the end: attract mode's turn
// (web_attract.h). Returns PAGE_DRAW, ATTRACT_WAIT and ATTRACT_SHOWING bits.
int qv_attract_tick(double now_ms) {
    return page_attract_tick(page, ms_of(now_ms));
}

// A click or touch at `now_ms`: PAGE_BACK when a kept game shown stopped.
int qv_attract_press(double now_ms) {
    return page_attract_pressed(page, ms_of(now_ms)) ? PAGE_BACK : 0;
}

// Whether attract mode follows the run that ended (the best list is read for it).
int qv_attract_follows() {
    return page_attract_follows(page) ? 1 : 0;
}

// The canvas is `width` x `height` device pixels: places the picture in it.
// Returns PAGE_DRAW when there is a picture to paint (all of it).
int qv_layout(int width, int height) {
    page_layout(page, {width, height});
    return page.driver.started && page_take_changes(page) ? PAGE_DRAW : 0;
}

// What to paint (see web_page.h), and the screen's R,G,B,A bytes.
const int32_t* qv_view() {
    return page.view.data();
}
const uint32_t* qv_rgba() {
    return page.rgba.data();
}

// The line to show at the end of a run ("" while it runs).
const char* qv_prompt() {
    page.text = play_ended(page.driver) ? page_end_prompt(page)
                : page.driver.started
                    ? std::string()
                    : panel_words(page_words(page), PanelText::press_enter_to_play);
    return page.text.c_str();
}

// The last parameter or graphics error.
const char* qv_message() {
    return page.message.c_str();
}

// The test hook's readings, as JSON.
const char* qv_hook_state() {
    page.text = page_state_json(page);
    return page.text.c_str();
}
const char* qv_hook_crcs() {
    page.text = page.log.crcs_json();
    return page.text.c_str();
}
const char* qv_hook_key_log() {
    page.text = page.log.keys_json();
    return page.text.c_str();
}

// ---- what the page shows besides the picture, and its other controls ----

// The player's languages, as navigator.languages joined by commas.
void qv_language(const char* languages, int length) {
    page.input.words = &page_words_for(std::string_view(languages, static_cast<size_t>(length)));
}

// A text of the page in the player's language (PageText, page_words.h).
const char* qv_text(int which) {
    page.text =
        which >= 0 && which < static_cast<int>(PageText::count)
            ? page_text_for_keys(page_words(page), static_cast<PageText>(which), page.bindings)
            : std::string();
    return page.text.c_str();
}

// The window is `width` x `height` CSS pixels (less the games panel while
// `panel_open`), with touch buttons or not: where everything goes
// (page_regions.h).
const int32_t* qv_regions(int width, int height, int touch, int panel_open) {
    page.regions = page_regions({width, height}, touch != 0, panel_open != 0);
    page.input.touch = touch != 0;
    put_regions(page.regions, page.region_numbers.data());
    return page.region_numbers.data();
}

// The touch buttons held (TOUCH_* bits) at `now_ms`.
void qv_touch(int held, double now_ms) {
    page_touch(page, held, ms_of(now_ms));
}

// The touch screen's restart button, tapped or pressed from the keyboard.
// Returns PAGE_RESTART when the game starts again.
int qv_touch_restart() {
    return page_touch_restart(page);
}

// The gamepads, polled each animation frame: PAD_* bits held, the left
// stick's x, whether any is connected. Returns PAGE_RESTART when A or Start
// asks for another game, PAGE_BACK when a press stopped a kept game shown.
int qv_pad(int held, double stick_x, int connected, double now_ms) {
    return page_pad(page, held, stick_x, connected != 0, ms_of(now_ms));
}

// The page went out of sight (0) or came back (1).
void qv_visibility(int visible) {
    page_set_hidden(page, visible == 0);
}

// STATUS_* bits: the pause mark, the controls line, ...
int qv_status() {
    return page_status(page);
}

} // extern "C"
