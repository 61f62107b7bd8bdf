/*
 * Builds the title as one string: the game's name, then a text chosen by the state. The state also
 * decides which other facts are read: the pace and the controls while playing, the score at an
 * ending, the frame when stopped.
 */
#include "platform/desktop/title.h"

#include "driver/speeds.h"

namespace qv {

namespace {

std::string pace(int fps) {
    // Zero is no rate, so it is answered before speed_name is asked.
    if (fps == 0) return "frames back to back";
    const std::string_view name = speed_name(fps);
    // A rate without a name is shown as a number, such as "7 frames a second".
    std::string out = name.empty() ? std::to_string(fps) + " frames a second" : std::string(name);
    if (!name.empty()) out += " speed";
    return out;
}

} // namespace

std::string window_title(const TitleFacts& f) {
    std::string t = WINDOW_TITLE;
    t += " - ";
    switch (f.state) {
    case TitleState::playing:
        t += pace(f.fps);
        if (f.show_controls)
            t += " - Left/Right: turn, Space: fire, P: pause, Ctrl+S: speed, Escape: quit";
        break;
    case TitleState::watching:
        t += "watching a replay - P: pause, Escape: stop";
        break;
    case TitleState::paused:
        t += "paused - P: go on, Escape: ";
        // One paused state serves both games and replays, so `watching` picks the word for what
        // Escape does.
        t += f.watching ? "stop" : "quit";
        break;
    case TitleState::game_over:
        t += "game over, score ";
        t += std::to_string(f.score);
        t += " - Enter: play again, Escape: quit";
        break;
    case TitleState::replay_finished:
        t += "replay finished, score ";
        t += std::to_string(f.score);
        t += " - Enter: watch again, Escape: quit";
        break;
    case TitleState::stopped:
        t += "stopped at frame ";
        t += std::to_string(f.frame);
        t += ", score ";
        t += std::to_string(f.score);
        t += " - Escape: quit";
        break;
    }
    return t;
}

} // namespace qv
