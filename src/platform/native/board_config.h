// Where the window sends its games: the world board's address and the
// player's name, from $XDG_CONFIG_HOME/quilvarendos/board.conf
// (~/.config/quilvarendos/board.conf without it), lines such as
//
//     # the world board
//     board = https://board.example.org
//     name = Zoë
//
// with --board URL and --name NAME winning over the file's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct BoardConfig {
    std::optional<std::string> url;
    std::optional<std::string> name;
};

// The file's path, or "" when neither XDG_CONFIG_HOME nor HOME is set.
std::string board_config_path();

// Reads the file's text; false with the line and its fault in `error`.
bool parse_board_config(std::string_view text, BoardConfig& out, std::string& error);

// Reads the file at board_config_path(): none is no settings; false with
// the file's path, the line and its fault in `error`.
bool read_board_config(BoardConfig& out, std::string& error);

// A board address as the command line takes it: "" when good, else why not.
std::string board_url_problem(std::string_view url);

} // namespace qv
