// The game's version, written into replays and shown by --version. CMake
// reads the project's version from here.
#pragma once

namespace qv {
inline constexpr const char* GAME_VERSION = "1.0.0";
} // namespace qv
