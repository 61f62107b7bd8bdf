// The page host's state and decisions, apart from the WebAssembly exports
// (web_main.cpp) so that they build and are tested natively too: the run, its
// log for the test hook, and the picture the page paints.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"
#include "driver/key_display.h"
#include "driver/options.h"
#include "driver/pacing.h"
#include "driver/play.h"
#include "driver/settings.h"
#include "driver/sound_cues.h"
#include "driver/view.h"
#include "driver/viewer.h"
#include "platform/web/page_input.h"
#include "platform/web/page_regions.h"
#include "platform/web/page_words.h"
#include "platform/web/web_attract.h"
#include "platform/web/web_best.h"
#include "platform/web/web_board.h"
#include "platform/web/web_race.h"
#include "platform/web/web_replays.h"

namespace qv {

// The test hook's log: every frame's framebuffer CRC (only with a frame
// limit, as a trace would be) and the keys that went into the queue, each
// with the frame that read it. Both bounded.
class PageLog final : public FrameSink {
  public:
    static constexpr size_t MAX_CRCS = 100000;
    static constexpr size_t MAX_KEYS = 4096;

    void reset(bool log_crcs);
    void started(const RunSetup& setup, const FrameFacts& facts) override;
    void frame(const FrameFacts& facts) override;
    void stopped(const Game&, RunEnd) override {}

    std::string crcs_json() const; // [crc, ...]
    std::string keys_json() const; // [{"frame": n, "extended": b, "code": c}, ...]

  private:
    bool log_crcs_ = false;
    std::vector<uint32_t> crcs_;
    std::vector<TimedKey> keys_;
};

// Bits of what the exports (web_main.cpp) return to the page's script.
constexpr int PAGE_RUNNING = 1; // qv_start: the game is up
constexpr int PAGE_DRAW = 1;    // the picture changed: the page paints Page::view
constexpr int PAGE_ENDED = 2;   // the run ended: the page shows the prompt
constexpr int PAGE_KEEP = 1;    // qv_key: the game takes the key (no scrolling, no shortcut)
constexpr int PAGE_RESTART = 2; // qv_key, qv_pad: start a game (another, or the same again)
constexpr int PAGE_VIEWER = 4;  // qv_key: a viewer control moved the replay (web_viewer.h)
constexpr int PAGE_SUBMIT = 8;  // qv_key: send the game that ended to the world board
constexpr int PAGE_BACK = 16;   // qv_key, qv_pad, qv_attract_press: a kept game shown stopped:
                                // the end screen is painted again (Page::view) with its prompt

// What the page paints after a change, as numbers at these places of
// Page::view (all in pixels; rectangles as x, y, w, h):
constexpr int VIEW_SCREEN = 0;   // w, h: the screen (the native canvas)
constexpr int VIEW_ENLARGED = 2; // w, h: the enlarged screen's canvas (steps 2)
constexpr int VIEW_STEPS = 4;    // 0: no picture (the canvas is empty);
                                 // 1: nearest-neighbour straight into the picture;
// 2: nearest into the enlarged canvas, then linear into the picture
constexpr int VIEW_CLEAR = 5;   // 1: paint the whole canvas black first
constexpr int VIEW_PICTURE = 6; // the picture's rect in the canvas
constexpr int VIEW_BANDS = 10;  // how many bands of changed rows follow
constexpr int VIEW_BAND = 11;   // the first band, each of VIEW_BAND_SIZE numbers:
constexpr int BAND_CHANGED = 0; //   rect of the screen to put into the native canvas
constexpr int BAND_NEAREST = 4; //   where it goes enlarged (enlarged canvas, or the canvas)
constexpr int BAND_CLIP = 8;    //   steps 2: the rows of the picture the linear step redraws
constexpr int VIEW_BAND_SIZE = 12;
constexpr int MAX_BANDS = 8;
constexpr int VIEW_SIZE = VIEW_BAND + MAX_BANDS * VIEW_BAND_SIZE;
// Changed rows this close share a band: a band costs the page two calls.
constexpr int JOIN_ROWS = 8;

struct Page {
    Options opts;
    std::string message; // the last parameter or graphics error
    Driver driver;
    PageLog log;
    Play play; // the pause, restart, another game (driver/play.h)
    FrameClock clock;
    bool end_told = false; // qv_frame has said the run ended
    uint64_t keys_accepted = 0;

    Size canvas;                // device pixels
    Rect picture;               // the 4:3 picture in the canvas
    Size factors = {1, 1};      // the whole-number enlargement before the linear step
    bool repaint_all = true;    // the next paint covers the whole canvas
    std::vector<uint8_t> shown; // the screen as the page last painted it
    std::vector<uint32_t> rgba; // the same as R,G,B,A bytes (little-endian 0xAABBGGRR)
    std::array<int32_t, VIEW_SIZE> view{};
    std::string text; // the last string handed to the page

    PageInput input;                        // the pause, touch buttons and gamepads (page_input.h)
    Bindings bindings = default_bindings(); // the kept settings' keys (web_settings.cpp)
    Settings settings;                      // as kept in local storage (web_settings.h)
    PaletteName palette = PaletteName::exact; // the palette shown
    PageRegions regions;                      // where the page puts what it shows (page_regions.h)
    std::array<int32_t, REGION_SIZE> region_numbers{};
    PageReplays replays; // the game's recording, the replay opened (web_replays.h)
    PageBest best;       // the best games as read last (web_best.h)
    std::string packed;  // the last replay packed for the page (web_link.h)
    Viewer viewer;       // a replay watched (web_viewer.h)
    bool viewing = false;
    KeyDisplay keys;     // the keys of a game played, shown with showkeys=1
    PageRace race;       // a challenge raced beside the player's game (web_race.h)
    SoundCueSink sounds; // the frames' sounds, for the page to play (web_sound.cpp)
    std::vector<int32_t> cue_numbers;
    std::vector<float> sound_samples;
    Told told;               // what the page last read aloud (web_announce.cpp)
    uint64_t told_frame = 0; // ... at this frame of its game
    bool told_end = false;
    bool told_send = false; // ... and that B sends the game to the board
    PageAttract attract;    // the kept games shown at the end screen (web_attract.h)
    PageBoard board;        // the world board, as the script tells (web_board.h)
};

// The page's one host, as the exports see it (web_main.cpp).
Page& the_page();

// A text the page's script handed in: `length` bytes at `text` (none if
// `length` is not positive).
std::string_view view_of(const char* text, int length);

// Keeps `s` in the_page().text and returns it for the page's script, valid
// until the next string handed over.
const char* hand_over(std::string s);

// A game has started: the screen's buffers fit its mode, the picture its canvas.
void page_screen_started(Page& p);

// The canvas is `canvas` device pixels.
void page_layout(Page& p, Size canvas);

// Compares the screen on show (the game's, or a kept game's in attract mode)
// with what the page last painted; when it differs (or
// all must be repainted), converts the changed part and fills p.view.
// Returns whether there is anything to paint.
bool page_take_changes(Page& p);

// The test hook's state: {"ready", "frames", "fbCrc", "ended", "state": {...}}.
std::string page_state_json(const Page& p);

} // namespace qv
