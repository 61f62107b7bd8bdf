// The command line and the page's parameters. Pure parsing: no files are read here (a `--keys
// @FILE` is returned as the file name; the caller reads it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/attract.h"
#include "driver/palettes.h"
#include "driver/speeds.h"
#include "gfx/device.h"

namespace qv {

struct Options {
    bool autopilot = false; // first argument exactly "S", or --autopilot anywhere
    Mode mode = DEFAULT_MODE;
    bool mode_given = false;
    std::optional<uint32_t> seed; // none: seeded from the time of day
    bool headless = false;
    std::optional<uint64_t> frames;         // stop after this many frames
    std::optional<std::string> keys_script; // inline script
    std::optional<std::string> keys_file;   // from --keys @FILE
    std::optional<std::string> trace_path;  // "-" is standard output
    std::optional<std::string> screenshot_path;
    // Desktop front end.
    std::optional<int> scale;
    bool fullscreen = false;
    int fps = DEFAULT_FPS;  // 0: frames back to back; from --fps, else from --speed
    bool fps_given = false; // --fps was given: it wins over --speed
    bool no_pause = false;
    // Attract mode: the end screen shows the best kept games after this many
    // seconds without a press (0: never).
    uint64_t attract_after_s = DEFAULT_ATTRACT_AFTER_S;
    bool show_keys = false; // --show-keys, showkeys=1: the keys the game took, beside the picture
    // The colours the indices are shown in: none given, the window takes the
    // settings file's and the page the kept one (exact without either).
    std::optional<PaletteName> palette;
    // Sound, for this run (the settings file keeps what M last chose).
    bool mute = false;
    bool reset_keys = false;   // the settings file's keys and buttons back to the defaults
    std::optional<int> volume; // 0..100
    // Replays.
    std::optional<std::string> record_path;
    std::optional<std::string> clip_path; // --clip: the game as an animated GIF
    std::optional<std::string> clip_size; // --clip-size WxH (checked where clips are made)
    std::optional<std::string> replay_path;
    std::optional<uint64_t> from_frame;   // --from: watching starts at this frame
    std::optional<std::string> race_path; // --race: the recorded game played beside

    // The world board: --submit FILE --board URL --name NAME sends a replay.
    std::optional<std::string> submit_path;
    std::optional<std::string> board_url;
    std::optional<std::string> board_name;

    bool scores = false; // --scores: list the best games kept
    bool help = false;
    bool version = false;
};

struct ParseResult {
    bool ok = true;
    std::string error; // one line, without "quilvarendos: " prefix
    Options options;
    // Arguments that look like a slip ("--mod", an "S" not in the first
    // place): the game still runs, and main says what it ignored.
    std::vector<std::string> warnings;
};

// args excludes the program name. An option given twice: the last one counts
// (each is checked). Arguments that are not options are ignored; "--" ends
// the options (what follows is ignored too).
ParseResult parse_command_line(const std::vector<std::string>& args);

// The page's URL query ("?S&mode=640x200&seed=5"): S or autopilot=0|1, mode,
// seed, speed, fps, frames and palette, read and checked as the command line reads them, with
// the same rule for repeats. Other parameters are ignored.
ParseResult parse_page_query(std::string_view query);

std::string version_text();

// Every option the command line knows, with its dashes ("--mode", "-h").
std::vector<std::string_view> option_names();

} // namespace qv
