#include "platform/desktop/title.h"

#include "driver/speeds.h"

namespace qv {

namespace {

std::string pace(int fps) {
    if (fps == 0) return "frames back to back";
    const std::string_view name = speed_name(fps);
    std::string out = name.empty() ? std::to_string(fps) + " frames a second" : std::string(name);
    if (!name.empty()) out += " speed";
    return out;
}

} // namespace

std::string window_title(const TitleFacts& f) {
    std::string t = WINDOW_TITLE;
    t += " - ";
    switch (f.state) {
    case PlayStage::not_started:
    case PlayStage::playing:
    case PlayStage::left:
        t += pace(f.fps);
        if (f.show_controls)
            t += " - Left/Right: turn, Space: fire, P: pause, R: restart, Ctrl+S: speed, Escape: "
                 "quit";
        break;
    case PlayStage::watching:
        t += "watching a replay";
        if (!f.viewer.empty()) t += ", " + f.viewer;
        t += " - P: pause, Escape: stop";
        break;
    case PlayStage::paused:
        t += f.watching ? "paused - P: go on, Escape: stop"
                        : "paused - P: go on, R: restart, Escape: quit";
        break;
    case PlayStage::game_over:
        t += "game over, score ";
        t += std::to_string(f.score);
        t += " - Enter: play again, R: restart, B: send to the board, Escape: quit";
        break;
    case PlayStage::replay_finished:
        t += "replay finished, score ";
        t += std::to_string(f.score);
        t += " - Enter: watch again, Escape: quit";
        break;
    case PlayStage::stopped:
        t += "stopped at frame ";
        t += std::to_string(f.frame);
        t += ", score ";
        t += std::to_string(f.score);
        t += f.watching ? " - Escape: quit" : " - R: restart, B: send to the board, Escape: quit";
        break;
    }
    if (!f.board.empty() && (f.state == PlayStage::game_over || f.state == PlayStage::stopped ||
                             f.state == PlayStage::left))
        t += " - " + f.board;
    return t;
}

} // namespace qv
