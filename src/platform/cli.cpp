/*
 * Turns the argument list into Options, or into one error message. Each argument is tried against
 * the flags, then against the options that take a value, which may follow "=" or be the next
 * argument. Arguments are handled left to right and the first bad one ends the parse, even after
 * --help; a repeated value option overwrites the earlier one. The help and version texts are
 * returned as strings, and printing them is left to the caller.
 */
#include "platform/cli.h"

#include <charconv>
#include <string_view>

namespace qv {

namespace {

// Parses an unsigned decimal number made of digits only.
template <typename T>
bool parse_unsigned(std::string_view text, T& out) {
    if (text.empty()) return false;
    // from_chars would accept a minus sign for a signed T, so "-5" has to be stopped here.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    T v{};
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // A number too large for T ends here through r.ec, and `out` keeps its old value.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    out = v;
    return true;
}

// Matches NAME or NAME=VALUE: "--scale=2" yields "2", while "--scaled" is no match because "="
// must follow the name directly. `inline_value` is set only in the second form and points into the
// argument's own text.
bool is_option(std::string_view a, std::string_view name, std::string_view& inline_value,
               bool& has_inline) {
    if (a == name) {
        has_inline = false;
        return true;
    }
    // The size test also keeps a[name.size()] within the argument.
    if (a.size() > name.size() && a.substr(0, name.size()) == name && a[name.size()] == '=') {
        inline_value = a.substr(name.size() + 1);
        has_inline = true;
        return true;
    }
    return false;
}

} // namespace

ParseResult parse_command_line(const std::vector<std::string>& args) {
    ParseResult res;
    Options& o = res.options;
    // Returns a copy of `res`, so the options read before the error travel with it.
    const auto fail = [&res](std::string msg) {
        // The message quotes what was typed; control characters in it (a
        // newline inside a quoted argument) would break it over lines.
        for (char& c : msg)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
        res.ok = false;
        res.error = std::move(msg);
        return res;
    };
    // The autopilot: the first argument exactly "S", nothing before or after it.
    if (!args.empty() && args[0] == "S") o.autopilot = true;

    // Every name here needs its branch in the chain below; without one the option would still
    // match and swallow its value, with no effect and no error.
    static constexpr std::string_view value_options[] = {
        "--mode",       "--seed",  "--frames", "--keys",   "--trace",
        "--screenshot", "--scale", "--fps",    "--record", "--replay"};
    static constexpr std::string_view flag_options[] = {
        "--headless", "--autopilot", "--fullscreen", "--no-pause", "--help", "-h", "--version"};

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        bool matched = false;
        for (std::string_view name : flag_options) {
            std::string_view v;
            bool has_inline = false;
            if (!is_option(a, name, v, has_inline)) continue;
            // A flag's value is refused whatever it says: "--headless=0" is an error, not a way to
            // switch it off.
            if (has_inline) return fail("option " + std::string(name) + " takes no value");
            matched = true;
            if (name == "--headless") o.headless = true;
            if (name == "--autopilot") o.autopilot = true;
            if (name == "--fullscreen") o.fullscreen = true;
            if (name == "--no-pause") o.no_pause = true;
            if (name == "--help" || name == "-h") o.help = true;
            if (name == "--version") o.version = true;
        }
        if (matched) continue;
        for (std::string_view name : value_options) {
            std::string_view v;
            bool has_inline = false;
            if (!is_option(a, name, v, has_inline)) continue;
            matched = true;
            if (!has_inline) {
                if (i + 1 >= args.size())
                    return fail("option " + std::string(name) + " needs a value");
                // The next argument is taken as the value even if it looks like an option: "--seed
                // --headless" ends as a bad seed. Advancing i keeps the value from being read
                // again as an argument.
                v = args[++i];
            }
            const std::string n(name);
            // Catches both "--trace=" and an empty next argument, and lets the --keys branch read
            // v[0] without a length test.
            if (v.empty()) return fail("option " + n + " needs a value, got an empty one");
            if (name == "--mode") {
                std::string error;
                if (!parse_mode(v, o.mode, error)) return fail(error);
                // Records that a mode was typed, which o.mode alone cannot show when the typed
                // mode equals the default.
                o.mode_given = true;
            } else if (name == "--seed") {
                // The 32-bit type sets the upper limit: 4294967295 parses, 4294967296 overflows
                // and is refused.
                uint32_t seed = 0;
                if (!parse_unsigned(v, seed))
                    return fail("bad seed '" + std::string(v) +
                                "': expected a whole number from 0 to 4294967295");
                o.seed = seed;
            } else if (name == "--frames") {
                // Zero is a valid count, not a missing one; the usage text gives it as stopping
                // right after start-up.
                uint64_t frames = 0;
                if (!parse_unsigned(v, frames))
                    return fail("bad frame count '" + std::string(v) +
                                "': expected a whole number from 0 up");
                o.frames = frames;
            } else if (name == "--keys") {
                // "@moves.txt" names a file, anything else is the script itself. Each form resets
                // the other, so at most one is set and the last --keys wins.
                if (v[0] == '@') {
                    if (v.size() == 1) return fail("option --keys @FILE needs a file name");
                    o.keys_file = std::string(v.substr(1));
                    o.keys_script.reset();
                } else {
                    o.keys_script = std::string(v);
                    o.keys_file.reset();
                }
            } else if (name == "--trace") {
                // A "-" is stored as typed; its meaning of standard output is for whoever opens
                // the trace.
                o.trace_path = std::string(v);
            } else if (name == "--screenshot") {
                o.screenshot_path = std::string(v);
            } else if (name == "--scale") {
                int scale = 0;
                // Zero passes parse_unsigned, so the lower bound needs its own test.
                if (!parse_unsigned(v, scale) || scale < 1 || scale > 16)
                    return fail("bad scale '" + std::string(v) +
                                "': expected a whole number from 1 to 16");
                o.scale = scale;
            } else if (name == "--fps") {
                int fps = 0;
                // No lower bound is needed: only digits get through, and 0 is allowed as no
                // pacing.
                if (!parse_unsigned(v, fps) || fps > 1000)
                    return fail("bad frame rate '" + std::string(v) +
                                "': expected a whole number from 0 (no pacing) to 1000");
                o.fps = fps;
            } else if (name == "--record") {
                o.record_path = std::string(v);
            } else if (name == "--replay") {
                o.replay_path = std::string(v);
            }
            break;
        }
        // Anything else is not ours and is ignored.
    }
    return res;
}

std::string usage_text() {
    // The literals join into one string. Defaults and ranges are typed in by hand, so a change to
    // an option must be repeated here.
    return "Usage: quilvarendos [S] [options]\n"
           "\n"
           "A cannon, a flying ring-shaped target, six levels. Arrow keys turn the\n"
           "cannon, the space bar fires, Escape quits. With S as the first argument the\n"
           "game plays itself until you press a key.\n"
           "\n"
           "Options:\n"
           "  --autopilot          play itself (same as S first)\n"
           "  --mode WxH           screen mode: 640x200, 640x350, 640x480 (default),\n"
           "                       720x348, 800x600, 1024x768\n"
           "  --seed N             random seed (default: from the time of day)\n"
           "  --headless           no window, no pacing; print a summary line at the end\n"
           "  --frames N           stop after N frames (0: right after start-up)\n"
           "  --keys SCRIPT|@FILE  scheduled keys, e.g. \"3:left 3:space 90:esc\"\n"
           "  --trace FILE         write a JSON Lines trace of every frame (- for stdout)\n"
           "  --screenshot F.png   save the final screen as an indexed PNG\n"
           "  --scale N            window size as N times 640x480 (desktop)\n"
           "  --fullscreen         start in fullscreen (desktop)\n"
           "  --fps N              frames per second, 0 for back to back (default 60)\n"
           "  --no-pause           keep running when the window loses focus\n"
           "  --record FILE        record the game as a replay file\n"
           "  --replay FILE        play a replay back (in the window at its pace, or\n"
           "                       with --headless as fast as possible, checking it)\n"
           "  --help, --version\n";
}

std::string version_text() {
    // The first operand is made a std::string so that + joins text; two plain literals could not
    // be added.
    return std::string("quilvarendos ") + QV_VERSION + "\n";
}

} // namespace qv
