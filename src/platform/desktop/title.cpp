#include "platform/desktop/title.h"

#include "driver/speeds.h"

namespace qv {

namespace {

std::string pace(int fps) {
    if (fps == 0) return "frames back to back";
    const std::string_view name = speed_name(fps);
    if (name.empty()) return std::to_string(fps) + " frames a second";
    return std::string(name) + " speed";
}

} // namespace

std::string window_title(const TitleFacts& f) {
    std::string t = WINDOW_TITLE;
    const std::string score = ", score " + std::to_string(f.score);
    switch (f.state) {
    case TitleState::playing:
        t += " - " + pace(f.fps);
        if (f.show_controls)
            t += " - Left/Right: turn, Space: fire, P: pause, Ctrl+S: speed, Escape: quit";
        break;
    case TitleState::watching:
        t += " - watching a replay - P: pause, Escape: stop";
        break;
    case TitleState::paused:
        t += std::string(" - paused - P: go on, Escape: ") + (f.watching ? "stop" : "quit");
        break;
    case TitleState::game_over:
        t += " - game over" + score + " - Enter: play again, Escape: quit";
        break;
    case TitleState::replay_finished:
        t += " - replay finished" + score + " - Enter: watch again, Escape: quit";
        break;
    case TitleState::stopped:
        t += " - stopped at frame " + std::to_string(f.frame) + score + " - Escape: quit";
        break;
    }
    return t;
}

} // namespace qv
