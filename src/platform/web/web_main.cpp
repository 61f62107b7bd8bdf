// The browser front end's half in WebAssembly: one Game behind plain C
// exports. The page's script owns the clock, the keyboard and the canvas; it
// calls qv_start once per game, qv_key as keys arrive and qv_step once per
// frame, then copies the RGBA picture from qv_rgba().
#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"
#include "gfx/crc.h"
#include "gfx/device.h"
#include "gfx/keyboard.h"

namespace {

qv::Game* game = nullptr;         // large: kept on the heap
qv::Mode mode = qv::DEFAULT_MODE; // what detection will find at the next start
std::string message;              // last error text, for the page to show
std::vector<uint32_t> rgba;       // the screen as R,G,B,A bytes (little-endian 0xAABBGGRR)
uint32_t rgba_of[16];             // palette index -> RGBA word
uint32_t keys_accepted = 0;       // keystrokes that went into the queue this game
bool running = false;             // started and not yet ended

// A fresh Game for every start, so nothing of the last game carries over.
qv::Game& new_game() {
    delete game;
    game = new qv::Game();
    return *game;
}

void build_palette() {
    for (int i = 0; i < 16; ++i) {
        const uint32_t c = qv::PALETTE_RGB[i];
        const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        rgba_of[i] = 0xFF000000u | (b << 16) | (g << 8) | r;
    }
}

void note_key(bool accepted) {
    if (accepted) ++keys_accepted;
}

} // namespace

extern "C" {

// Sets the mode the next start-up detects from text such as "640x200".
// Returns 1, or 0 with the reason in qv_message().
int qv_set_mode(const char* text) {
    qv::Mode m;
    std::string error;
    if (!qv::parse_mode(text, m, error)) {
        message = error;
        return 0;
    }
    mode = m;
    return 1;
}

// Starts a new game. Returns 1, or 0 after a graphics error (its line, which
// begins "Graphics Error ", is in qv_message()).
int qv_start(uint32_t seed, int autopilot) {
    static bool palette_ready = false;
    if (!palette_ready) {
        build_palette();
        palette_ready = true;
    }
    qv::Game& g = new_game();
    g.dev.display = mode;
    g.dev.display_present = true;
    keys_accepted = 0;
    qv::StartOptions opts;
    opts.seed = seed;
    opts.autopilot = autopilot != 0;
    const qv::StartResult r = qv::start_game(g, opts);
    running = r.ok;
    if (!r.ok) {
        message = r.error_line;
        return 0;
    }
    rgba.assign(static_cast<size_t>(g.dev.width) * static_cast<size_t>(g.dev.height), rgba_of[0]);
    return 1;
}

// Runs one frame. Returns 0 while the game goes on, 1 after Escape, 2 at
// game over (and the same again on every later call).
int qv_step() {
    if (game == nullptr) return 0;
    if (!running) return static_cast<int>(game->end);
    const qv::GameEnd e = qv::step_game(*game);
    if (e != qv::GameEnd::none) running = false;
    return static_cast<int>(e);
}

// Queues a keystroke: an ordinary character, or an extended key (0 then
// `scan`). Returns 1 if the queue took it, 0 if it was full.
int qv_key(int code) {
    if (game == nullptr || !running) return 0;
    const bool ok = qv::push_key(game->kb, static_cast<uint8_t>(code));
    note_key(ok);
    return ok ? 1 : 0;
}

int qv_key_extended(int scan) {
    if (game == nullptr || !running) return 0;
    const bool ok = qv::push_extended(game->kb, static_cast<uint8_t>(scan));
    note_key(ok);
    return ok ? 1 : 0;
}

// Converts the framebuffer to RGBA and returns where it is. The device keeps
// its pixels after the game closes it, so the final screen stays readable.
const uint32_t* qv_rgba() {
    if (game == nullptr) return nullptr;
    const std::vector<uint8_t>& px = game->dev.pixels;
    const size_t n = px.size() < rgba.size() ? px.size() : rgba.size();
    for (size_t i = 0; i < n; ++i)
        rgba[i] = rgba_of[px[i] & 15];
    return rgba.data();
}

int qv_width() {
    return game ? game->dev.width : 0;
}
int qv_height() {
    return game ? game->dev.height : 0;
}
const char* qv_message() {
    return message.c_str();
}

// Read-only values for the page's test hook.
uint32_t qv_fb_crc() {
    return game ? qv::framebuffer_crc(game->dev) : 0;
}
double qv_frames() {
    return game ? static_cast<double>(game->frame) : 0;
}
int qv_score() {
    return game ? game->w.SCORE : 0;
}
int qv_level() {
    return game ? game->w.LEVEL : 0;
}
int qv_lives() {
    return game ? game->w.LIVES_REST : 0;
}
int qv_enemies() {
    return game ? game->w.ENEMIES_REST : 0;
}
int qv_bullets() {
    return game ? game->w.BULLETS_NUMBER : 0;
}
double qv_cannon_angle() {
    return game ? game->w.CANNON_ANGLE : 0;
}
int qv_autopilot() {
    return game ? (game->w.SELF_GAMING ? 1 : 0) : 0;
}
int qv_last_key() {
    return game ? game->w.KEY1 : 0;
}
int qv_last_scan() {
    return game ? game->w.KEY2 : 0;
}
uint32_t qv_keys_accepted() {
    return keys_accepted;
}
uint32_t qv_keys_dropped() {
    return game ? static_cast<uint32_t>(game->kb.dropped) : 0;
}
int qv_keys_waiting() {
    return game ? game->kb.count : 0;
}

} // extern "C"
