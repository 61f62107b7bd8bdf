// The game's named speeds: how many frames a second each one runs. Every
// speed in the game is a distance per frame, so the pace decides how fast
// the target flies and how much time a player has to turn and fire. The
// default was chosen from games of a simulated human player (`make
// pace-table`, docs/PACE.md).
#pragma once

#include <string_view>

namespace qv {

struct NamedSpeed {
    std::string_view name;
    int fps;
};

constexpr NamedSpeed NAMED_SPEEDS[] = {{"slow", 8}, {"normal", 12}, {"fast", 20}};
constexpr std::string_view DEFAULT_SPEED = "normal";

// The frames a second of a named speed; 0 if there is no speed of that name.
constexpr int speed_fps(std::string_view name) {
    for (const NamedSpeed& s : NAMED_SPEEDS)
        if (s.name == name) return s.fps;
    return 0;
}

constexpr int DEFAULT_FPS = speed_fps(DEFAULT_SPEED);
static_assert(DEFAULT_FPS > 0, "the default speed must be one of the named speeds");

// The name of the named speed that runs at `fps`; "" if none does.
constexpr std::string_view speed_name(int fps) {
    for (const NamedSpeed& s : NAMED_SPEEDS)
        if (s.fps == fps) return s.name;
    return {};
}

// The speed a window's speed key goes to from `fps`: the next named speed
// faster than it, after the fastest the slowest.
constexpr int next_speed_fps(int fps) {
    for (const NamedSpeed& s : NAMED_SPEEDS)
        if (s.fps > fps) return s.fps;
    return NAMED_SPEEDS[0].fps;
}

} // namespace qv
