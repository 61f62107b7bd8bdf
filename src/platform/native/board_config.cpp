/*
 * Finds, reads and checks the settings of the world board. read_board_config asks for the path,
 * reads the text with a size bound and passes it to parse_board_config, which collects the values
 * in a local BoardConfig and hands them over only when the whole text is good.
 */
#include "platform/native/board_config.h"

#include <cstdlib>
#include <filesystem>

#include "driver/setting_lines.h"
#include "platform/native/files.h"

namespace qv {

std::string board_config_path() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') return std::string(config) + "/quilvarendos/board.conf";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.config/quilvarendos/board.conf";
    return {};
}

std::string board_url_problem(std::string_view url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        return "bad board address '" + std::string(url) + "': expected http://... or https://...";
    return {};
}

bool parse_board_config(std::string_view text, BoardConfig& out, std::string& error) {
    BoardConfig c;
    std::string problem = read_setting_lines(text, [&c](const SettingLine& l) -> std::string {
        const std::string& where = l.where;
        if (!l.has_equals) return where + "expected board = URL or name = NAME";
        const std::string_view key = l.name;
        const std::string_view value = l.value;
        if (value.empty()) return where + std::string(key) + " has no value";
        // Bytes from 0x80 up pass, so a UTF-8 name such as Zoë is accepted.
        for (const char ch : value)
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f)
                return where + "a control character";
        if (key == "board") {
            if (const std::string url_problem = board_url_problem(value); !url_problem.empty())
                return where + url_problem;
            c.url = std::string(value);
        } else if (key == "name") {
            c.name = std::string(value);
        } else {
            return where + "unknown setting '" + std::string(key) + "' (board or name)";
        }
        return {};
    });
    if (!problem.empty()) {
        error = std::move(problem);
        return false;
    }
    // Replaces both values, so a setting missing from the text clears what out held before.
    out = std::move(c);
    return true;
}

bool read_board_config(BoardConfig& out, std::string& error) {
    constexpr size_t MOST_BYTES = 4096;
    const std::string path = board_config_path();
    std::error_code ec;
    // Success without touching out, which keeps whatever the caller had put there.
    if (path.empty() || !std::filesystem::exists(path, ec)) return true;
    std::string text;
    std::string why;
    // Parsing starts only after a complete read, and why holds the reason of whichever step
    // failed.
    if (!read_bounded_file(path, MOST_BYTES, "board settings", text, why) ||
        !parse_board_config(text, out, why)) {
        error = path + ": " + why;
        return false;
    }
    return true;
}

} // namespace qv
