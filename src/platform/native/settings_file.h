// The settings file: $XDG_CONFIG_HOME/quilvarendos/settings (by default
// ~/.config/quilvarendos/settings).
#pragma once

#include <string>

#include "driver/settings.h"

namespace qv {

// "" when neither XDG_CONFIG_HOME (absolute) nor HOME is set.
std::string settings_path();

// The settings kept at `path`; none there gives the defaults quietly. A
// file that cannot be read or understood gives the defaults and, in
// `problem`, a message naming it.
Settings load_settings(const std::string& path, std::string& problem);

// Writes the settings to `path` whole (a new file moved into place),
// making its folder. Returns "" or what went wrong.
std::string save_settings(const std::string& path, const Settings& s);

// For --help: a paragraph naming the keys and buttons the settings file
// moves, or "" (none moved, or no file, or a bad one).
std::string moved_keys_help();

} // namespace qv
