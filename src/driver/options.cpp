/*
 * Turns an argument list or a URL query into one Options value, with an error or warnings beside
 * it. Both parsers read their input from left to right and pass values to set_value, so the ranges
 * and messages they share are written once. The command line matches names against two tables, one
 * of options that take a value and one of flags; the query knows a shorter list of names and maps
 * them to the dashed ones. The first bad value ends parsing, and the result then carries a
 * one-line error and default options, not those gathered so far.
 */
#include "driver/options.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "driver/numbers.h"
#include "driver/speeds.h"
#include "driver/version.h"

namespace qv {

namespace {

// Matches the whole name or the name followed by '='. Checking that character keeps one option
// from claiming a longer one: for "--clip", the argument "--clip=a.gif" gives "a.gif", while
// "--clip-size" has '-' at that place and does not match. `inline_value` is written only in the
// '=' form and may come out empty, as from "--mode=".
bool is_option(std::string_view a, std::string_view name, std::string_view& inline_value,
               bool& has_inline) {
    if (a == name) {
        has_inline = false;
        return true;
    }
    if (a.size() > name.size() && a.substr(0, name.size()) == name && a[name.size()] == '=') {
        inline_value = a.substr(name.size() + 1);
        has_inline = true;
        return true;
    }
    return false;
}

// Control characters in a message (a newline inside a quoted argument)
// would break it over lines.
std::string one_line(std::string msg) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there, compare
    // below 0x20 and turn UTF-8 text into question marks.
    for (char& c : msg)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return msg;
}

// Sets option `name` (with its dashes) to `v`; returns "" or what is wrong.
std::string set_value(Options& o, std::string_view name, std::string_view v) {
    const std::string n(name);
    // Refused here for every option at once, which also lets the --keys branch read v[0].
    if (v.empty()) return "option " + n + " needs a value, got an empty one";
    if (name == "--mode") {
        std::string error;
        if (!parse_mode(v, o.mode, error)) return error;
        o.mode_given = true;
    } else if (name == "--seed") {
        uint32_t seed = 0;
        if (!parse_decimal_as(v, UINT32_MAX, seed))
            return "bad seed '" + std::string(v) +
                   "': expected a whole number from 0 to 4294967295";
        o.seed = seed;
    } else if (name == "--frames") {
        uint64_t frames = 0;
        if (!parse_decimal(v, UINT64_MAX, frames))
            return "bad frame count '" + std::string(v) + "': expected a whole number from 0 up";
        o.frames = frames;
    } else if (name == "--keys") {
        // Each form clears the other, so at most one of keys_file and keys_script is set and the
        // last --keys wins.
        if (v[0] == '@') {
            if (v.size() == 1) return "option --keys @FILE needs a file name";
            o.keys_file = std::string(v.substr(1));
            o.keys_script.reset();
        } else {
            o.keys_script = std::string(v);
            o.keys_file.reset();
        }
    } else if (name == "--trace") {
        o.trace_path = std::string(v);
    } else if (name == "--screenshot") {
        o.screenshot_path = std::string(v);
    } else if (name == "--scale") {
        int scale = 0;
        // The parser's limit bounds only the top, so 0 gets through it and is refused here.
        if (!parse_decimal_as(v, 16, scale) || scale < 1)
            return "bad scale '" + std::string(v) + "': expected a whole number from 1 to 16";
        o.scale = scale;
    } else if (name == "--fps") {
        int fps = 0;
        if (!parse_decimal_as(v, 1000, fps))
            return "bad frame rate '" + std::string(v) +
                   "': expected a whole number from 0 (no pacing) to 1000";
        o.fps = fps;
        o.fps_given = true;
    } else if (name == "--speed") {
        const int fps = speed_fps(v);
        // 0 stands for a word that names no speed. The message then lists the known names, with "
        // or " before the last one, found by comparing its address with the table's last element.
        if (fps == 0) {
            std::string names;
            for (const NamedSpeed& s : NAMED_SPEEDS)
                names += (names.empty()                      ? ""
                          : &s == std::end(NAMED_SPEEDS) - 1 ? " or "
                                                             : ", ") +
                         std::string(s.name);
            return "bad speed '" + std::string(v) + "': expected " + names;
        }
        // --fps wins in either order: given earlier, it has set fps_given and this line is
        // skipped; given later, it overwrites the pace set here. The speed word is checked even
        // when it has no effect.
        if (!o.fps_given) o.fps = fps;
    } else if (name == "--palette") {
        const std::optional<PaletteName> p = palette_from_word(v);
        if (!p)
            return "bad palette '" + std::string(v) + "': expected " + std::string(palette_words());
        o.palette = *p;
    } else if (name == "--volume") {
        int volume = 0;
        if (!parse_decimal_as(v, 100, volume))
            return "bad volume '" + std::string(v) + "': expected a whole number from 0 to 100";
        o.volume = volume;
    } else if (name == "--attract-after") {
        if (!parse_decimal_as(v, 86400, o.attract_after_s))
            return "bad idle time '" + std::string(v) +
                   "': expected a whole number of seconds from 0 (never) to 86400";
    } else if (name == "--record") {
        o.record_path = std::string(v);
    } else if (name == "--clip") {
        o.clip_path = std::string(v);
    } else if (name == "--clip-size") {
        o.clip_size = std::string(v);
    } else if (name == "--replay") {
        o.replay_path = std::string(v);
    } else if (name == "--from") {
        uint64_t frame = 0;
        if (!parse_decimal(v, UINT64_MAX, frame))
            return "bad frame '" + std::string(v) + "': expected a whole number from 0 up";
        o.from_frame = frame;
    } else if (name == "--race") {
        o.race_path = std::string(v);
    } else if (name == "--submit") {
        o.submit_path = std::string(v);
    } else if (name == "--board") {
        // rfind with position 0 can match only at the start, so this is a prefix test. It is
        // case-sensitive.
        if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
            return "bad board address '" + std::string(v) + "': expected http://... or https://...";
        o.board_url = std::string(v);
    } else if (name == "--name") {
        o.board_name = std::string(v);
    }
    // A name without a branch above also ends here as a success, so a new entry in VALUE_OPTIONS
    // needs its own branch or its value is dropped without a word.
    return {};
}

// This table decides what the command line accepts, what a misspelt option is compared with and
// what option_names returns.
constexpr std::string_view VALUE_OPTIONS[] = {
    "--mode",   "--seed",   "--frames", "--keys",   "--trace", "--screenshot", "--scale",
    "--fps",    "--speed",  "--record", "--replay", "--clip",  "--clip-size",  "--palette",
    "--volume", "--submit", "--board",  "--name",   "--from",  "--race",       "--attract-after"};
constexpr std::string_view FLAG_OPTIONS[] = {
    "--headless", "--autopilot", "--fullscreen", "--no-pause",  "--scores",    "--help",
    "-h",         "--version",   "--mute",       "--show-keys", "--reset-keys"};

// `name` comes from FLAG_OPTIONS, so a new flag needs both an entry there and a line here.
void set_flag(Options& o, std::string_view name) {
    if (name == "--headless") o.headless = true;
    if (name == "--autopilot") o.autopilot = true;
    if (name == "--fullscreen") o.fullscreen = true;
    if (name == "--no-pause") o.no_pause = true;
    if (name == "--show-keys") o.show_keys = true;
    if (name == "--mute") o.mute = true;
    if (name == "--reset-keys") o.reset_keys = true;
    if (name == "--scores") o.scores = true;
    if (name == "--help" || name == "-h") o.help = true;
    if (name == "--version") o.version = true;
}

// Edits (insert, delete, change a character) from a to b.
size_t edit_distance(std::string_view a, std::string_view b) {
    // One row of the edit distance table is enough: after step i, row[j] is the distance from the
    // first i characters of `a` to the first j of `b`. It starts as the cost of inserting j
    // characters into an empty string.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            // The three candidates are deleting from `a`, inserting from `b`, and keeping or
            // changing a character. `diagonal` holds row[j - 1] from before this pass, which has
            // already been overwritten. From "ab" to "b" the row goes 0 1, then 1 1, then 2 1, so
            // the distance is 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

void note_ignored(ParseResult& res, std::string_view a, size_t index) {
    if (a == "S" && index > 0) {
        res.warnings.push_back("ignored S: the autopilot starts only with S as the first "
                               "argument (or with --autopilot anywhere)");
        return;
    }
    // Plain words, single-dash arguments and an "S" in first place, which has already been acted
    // on, get no warning.
    if (a.size() < 3 || a.substr(0, 2) != "--") return;
    // Only the part before '=' is compared and quoted, so a long value cannot swamp the distance:
    // "--sed=5" is judged as "--sed".
    const std::string_view name = a.substr(0, a.find('='));
    std::string_view best;
    size_t best_distance = SIZE_MAX;
    const auto consider = [&](std::string_view known) {
        const size_t d = edit_distance(name, known);
        // The strict comparison keeps the first of equally close names, so table order settles
        // ties.
        if (d < best_distance) {
            best_distance = d;
            best = known;
        }
    };
    for (std::string_view known : VALUE_OPTIONS)
        consider(known);
    for (std::string_view known : FLAG_OPTIONS)
        consider(known);
    std::string w = "ignored " + std::string(name);
    // Beyond three edits the nearest name is too unlike to suggest; "--mod" is one edit from
    // "--mode".
    if (best_distance <= 3) w += ": did you mean " + std::string(best) + "?";
    res.warnings.push_back(one_line(std::move(w)));
}

ParseResult failed(std::string msg) {
    ParseResult res;
    res.ok = false;
    res.error = one_line(std::move(msg));
    return res;
}

// A page parameter longer than this (a runaway link) is quoted in its
// message by its start only: the page shows the message in a box. The
// command line quotes what was typed whole.
constexpr size_t MAX_QUOTED_VALUE = 64;

// The message `msg` about the bad value `value`, which it quotes.
ParseResult failed_on(std::string msg, std::string_view value) {
    // A longer value keeps its first 61 characters and gains "...", 64 in all. The search has to
    // come before failed(), because one_line may replace characters in the message and the value
    // would no longer be found.
    if (value.size() > MAX_QUOTED_VALUE) {
        const size_t at = msg.find(value);
        if (at != std::string::npos)
            msg.replace(at, value.size(),
                        std::string(value.substr(0, MAX_QUOTED_VALUE - 3)) + "...");
    }
    return failed(std::move(msg));
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// application/x-www-form-urlencoded: '+' is a space (unless `plus_is_space`
// is false: the text as a message quotes it), %XX a byte; a '%' without two
// hex digits stays as it is.
std::string url_decode(std::string_view s, bool plus_is_space = true) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+' && plus_is_space) {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 &&
                   hex_digit(s[i + 2]) >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, which is '+'. The output is not decoded again, so
            // "%2541" becomes "%41".
            out += static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

ParseResult parse_command_line(const std::vector<std::string>& args) {
    ParseResult res;
    Options& o = res.options;
    // The autopilot: the first argument exactly "S", nothing before or after it.
    if (!args.empty() && args[0] == "S") o.autopilot = true;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--") break;
        bool matched = false;
        for (std::string_view name : FLAG_OPTIONS) {
            std::string_view v;
            bool has_inline = false;
            if (!is_option(a, name, v, has_inline)) continue;
            // Even an empty value is refused, as in "--mute=".
            if (has_inline) return failed("option " + std::string(name) + " takes no value");
            matched = true;
            set_flag(o, name);
        }
        if (matched) continue;
        for (std::string_view name : VALUE_OPTIONS) {
            std::string_view v;
            bool has_inline = false;
            if (!is_option(a, name, v, has_inline)) continue;
            matched = true;
            if (!has_inline) {
                if (i + 1 >= args.size())
                    return failed("option " + std::string(name) + " needs a value");
                // The next argument is taken whatever it looks like, dashes included, and moving
                // `i` keeps it from being read as an option itself: "--record --mute" records to a
                // file named "--mute".
                v = args[++i];
            }
            if (std::string error = set_value(o, name, v); !error.empty())
                return failed(std::move(error));
            break;
        }
        // Anything else is not ours and is ignored, with a word for what looks
        // like a slip of ours.
        if (!matched) note_ignored(res, a, i);
    }
    return res;
}

ParseResult parse_page_query(std::string_view query) {
    ParseResult res;
    Options& o = res.options;
    if (!query.empty() && query[0] == '?') query.remove_prefix(1);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // Without another '&' the whole rest is consumed, which ends the loop.
        query.remove_prefix(amp == std::string_view::npos ? query.size() : amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        // The pair is split before decoding, so an encoded '&' or '=' stays part of the name or
        // value. Only the first '=' splits.
        const std::string name = url_decode(pair.substr(0, eq));
        const std::string value =
            eq == std::string_view::npos ? std::string() : url_decode(pair.substr(eq + 1));
        // A bare "?S" has an empty value and counts as on.
        if (name == "S") {
            if (!value.empty() && value != "1")
                return failed_on("bad value for S: '" + value + "': write just ?S", value);
            o.autopilot = true;
        } else if (name == "autopilot") {
            if (value != "0" && value != "1")
                return failed_on("bad autopilot '" + value + "': expected 1 (on) or 0 (off)",
                                 value);
            o.autopilot = value == "1";
        } else if (name == "showkeys") {
            if (value != "0" && value != "1")
                return failed_on("bad showkeys '" + value + "': expected 1 (on) or 0 (off)", value);
            o.show_keys = value == "1";
        } else if (name == "mode" || name == "seed" || name == "fps" || name == "frames" ||
                   name == "speed" || name == "palette" || name == "attract") {
            // attract=SECONDS is --attract-after SECONDS.
            const std::string option = name == "attract" ? "--attract-after" : "--" + name;
            // Only the names listed above get this far, so a query cannot set file paths or the
            // board address; those parameters are ignored.
            if (std::string error = set_value(o, option, value); !error.empty()) {
                // The page names its parameters without dashes.
                if (error.rfind("option --", 0) == 0) error.erase(0, 9);
                if (const size_t at = error.find("attract-after"); name == "attract" && at == 0)
                    error.replace(at, 13, name);
                // Quoted with its '+' as typed: "+5" was written, not " 5".
                const std::string typed = url_decode(
                    eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), false);
                // Searching with the quotes on avoids hitting the same text elsewhere in the
                // message. For seed=+5 the value is " 5", and ' 5' in the message becomes '+5'.
                // failed_on then gets `typed`, since that is the text it must find to shorten.
                if (const size_t at = error.find("'" + value + "'"); at != std::string::npos)
                    error.replace(at + 1, value.size(), typed);
                return failed_on(std::move(error), typed);
            }
        }
        // Other parameters are not ours and are ignored.
    }
    return res;
}

// The views point into the constant tables, so they stay valid after the vector is gone.
std::vector<std::string_view> option_names() {
    std::vector<std::string_view> names(std::begin(VALUE_OPTIONS), std::end(VALUE_OPTIONS));
    names.insert(names.end(), std::begin(FLAG_OPTIONS), std::end(FLAG_OPTIONS));
    return names;
}

std::string version_text() {
    return std::string("quilvarendos ") + GAME_VERSION + "\n";
}

} // namespace qv
