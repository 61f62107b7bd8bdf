#include "platform/native/board_config.h"

#include <cstdlib>
#include <filesystem>

#include "platform/native/files.h"

namespace qv {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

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
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            error = where + "expected board = URL or name = NAME";
            return false;
        }
        const std::string_view key = trimmed(line.substr(0, eq));
        const std::string_view value = trimmed(line.substr(eq + 1));
        if (value.empty()) {
            error = where + std::string(key) + " has no value";
            return false;
        }
        for (const char ch : value)
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) {
                error = where + "a control character";
                return false;
            }
        if (key == "board") {
            if (const std::string problem = board_url_problem(value); !problem.empty()) {
                error = where + problem;
                return false;
            }
            c.url = std::string(value);
        } else if (key == "name") {
            c.name = std::string(value);
        } else {
            error = where + "unknown setting '" + std::string(key) + "' (board or name)";
            return false;
        }
    }
    out = std::move(c);
    return true;
}

bool read_board_config(BoardConfig& out, std::string& error) {
    constexpr size_t MOST_BYTES = 4096;
    const std::string path = board_config_path();
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return true;
    std::string text;
    std::string why;
    if (!read_bounded_file(path, MOST_BYTES, "board settings", text, why) ||
        !parse_board_config(text, out, why)) {
        error = path + ": " + why;
        return false;
    }
    return true;
}

} // namespace qv
