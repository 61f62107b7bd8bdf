// Animated GIF clips of the game's screen, shown as the window shows it.
//
// Picture. The screen (any mode, indexed 16 colours, PALETTE_RGB) is shown
// as a 4:3 picture of the caller's size with sharp pixels: output column X
// shows screen column (2X + 1) * screen_width / (2 * clip_width) (integer
// division), and rows likewise - the screen pixel under the centre of each
// clip pixel. When the clip has more rows than the screen but not a whole
// multiple of them, screen rows get floor(ratio) or floor(ratio) + 1 clip
// rows, spread evenly and always in the same pattern (640x200 at 480 rows:
// 2, 3, 2, 3, 2 for every five screen rows). A clip smaller than the screen
// leaves rows or columns out (a one-pixel line may then vanish); the default
// size, default_clip_size(), is the smallest 4:3 size of at least 640x480
// that keeps every row and column.
//
// Time. Every screen handed in stands for 1 / game_fps seconds of play (one
// game frame). The clip runs at clip_fps (30): clip tick k, at k / clip_fps
// seconds, shows the game frame on screen at that moment, floor(k * game_fps
// / clip_fps); at 60 game frames a second every second frame is kept. GIF
// delays are whole hundredths, and browsers slow down delays under 2, so tick
// k starts at floor(100 k / clip_fps) hundredths: at 30 fps the delays run 3,
// 3, 4, 3, 3, 4 ... and never drift. The last frame lasts until the end of
// the last game frame (at least 2 hundredths), so the delays add up to the
// game time to within one hundredth (at game speeds up to 100 frames a
// second). The last tick shows the last screen handed in, so a clip ends on
// the game's final picture. A tick that shows the same picture as the one
// before is not stored; the frame before simply lasts longer.
//
// Storage. The first frame is the whole picture; each later one only the
// rectangle that changed, drawn over what is there ("do not dispose"), with
// its unchanged pixels mostly transparent (a colour the changed ones do not
// use), which the compressor turns into long runs. Five minutes of a
// 640x480 game take 7 to 9 MB. The clip loops for ever.
//
// Files. A clip is written as every other output is (FileOutput): "-" is
// standard output, a device or a pipe is written directly, a directory or a
// place that cannot hold a file is refused when the clip is opened, and
// anything else is written to a temporary file beside the path
// (NAME-XXXXXX.part) and moved over it once complete, so an existing file is
// only ever replaced by a whole new clip; a clip given up (its writer
// destroyed before close) removes its temporary file. Nothing is printed:
// errors come back as values, the reason only (the caller names the clip).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/device.h"
#include "platform/native/files.h"

struct GifFileType;

namespace qv {

struct ClipSize {
    int width = 640;
    int height = 480;
};

constexpr ClipSize MIN_CLIP_SIZE = {160, 120};
constexpr ClipSize MAX_CLIP_SIZE = {2048, 1536};
constexpr int CLIP_FPS = 30;
constexpr int MAX_CLIP_FPS = 50; // a delay of at least 2 hundredths

struct ClipOptions {
    ClipSize size;
    int game_fps = 60; // game frames per second of play
    int clip_fps = CLIP_FPS;
};

// The smallest 4:3 size, at least 640x480, that shows every screen row and
// column: 640x480 for the 640-wide modes, 720x540, 800x600, 1024x768.
ClipSize default_clip_size(Mode screen);

// Parses "WxH": a 4:3 size from MIN_CLIP_SIZE to MAX_CLIP_SIZE. On failure
// returns false and fills `error`.
bool parse_clip_size(std::string_view text, ClipSize& out, std::string& error);

// Why the options cannot make a clip of this screen; empty when they can.
std::string clip_options_error(Mode screen, const ClipOptions& opts);

// The screen row or column shown at clip row or column `out_index`.
int clip_source_index(int out_index, int out_count, int screen_count);

// Which game frames the clip keeps, and when each starts.
struct ClipClock {
    int game_fps = 60;
    int clip_fps = CLIP_FPS;
    uint64_t frames = 0;    // game frames counted so far
    uint64_t next_tick = 0; // the first clip tick not yet shown
};

// Counts one more game frame. True when the clip keeps it; `start_cs` is
// then its start in hundredths of a second.
bool clip_clock_step(ClipClock& c, uint64_t& start_cs);
// The end of the frames counted so far, in hundredths of a second.
uint64_t clip_clock_end_cs(const ClipClock& c);

struct ClipResult {
    std::string error;        // empty when the clip was written
    uint64_t bytes = 0;       // size of the file
    int frames = 0;           // GIF frames stored
    uint64_t duration_cs = 0; // the delays added up
};

// The encoder: screens in, with their start times; a GIF file out. Used
// through ClipRecorder or ClipRing below. Destroying a writer that was not
// closed removes its temporary file and leaves the path as it was.
struct ClipWriter {
    ClipWriter() = default;
    ClipWriter(const ClipWriter&) = delete;
    ClipWriter& operator=(const ClipWriter&) = delete;
    ~ClipWriter();

    std::string path;
    std::unique_ptr<FileOutput> out;
    GifFileType* gif = nullptr;
    std::string error; // the first failure; later calls do nothing
    uint64_t bytes = 0;
    int frames = 0;

    int screen_width = 0, screen_height = 0;
    int out_width = 0, out_height = 0;
    std::vector<uint16_t> source_x, source_y; // per clip column and row
    std::vector<uint8_t> screen;              // the last screen handed in
    bool has_screen = false;

    // The frame held back until the next change tells how long it lasts.
    bool pending = false;
    uint64_t pending_start_cs = 0;
    int pending_x = 0, pending_y = 0, pending_w = 0, pending_h = 0;
    int pending_transparent = -1;        // its transparent colour, or -1
    std::vector<uint8_t> pending_pixels; // pending_w * pending_h
    uint64_t first_start_cs = 0;
    uint64_t last_end_cs = 0;
};

// Creates the temporary file and writes the GIF header. Returns the error.
std::string clip_writer_open(ClipWriter& w, const std::string& path, Mode screen, ClipSize size);
// Adds a screen (screen.width * screen.height indices) starting at
// `start_cs`, which must not go back in time.
void clip_writer_frame(ClipWriter& w, const uint8_t* pixels, uint64_t start_cs);
// Ends the last frame at `end_cs`, completes the file and moves it into
// place.
ClipResult clip_writer_close(ClipWriter& w, uint64_t end_cs);

// A whole game as a clip (`--clip`): open it, hand it every game frame's
// screen (the start-up screen, then one per step), close it. Errors while
// pushing are kept and returned by close.
struct ClipRecorder {
    ClipWriter writer;
    ClipClock clock;
    // The newest kept screen goes to the writer when the next one is kept,
    // or at the end as the newest screen of all.
    std::vector<uint8_t> held;
    uint64_t held_start_cs = 0;
    bool has_held = false;
    std::vector<uint8_t> newest;
    bool newest_is_later = false; // newer than `held`
};

std::string clip_recorder_open(ClipRecorder& r, const std::string& path, Mode screen,
                               const ClipOptions& opts);
void clip_recorder_push(ClipRecorder& r, const uint8_t* pixels);
ClipResult clip_recorder_close(ClipRecorder& r);

} // namespace qv
