/*
 * Builds the window title from a TitleFacts it only reads. Key names are looked up through the
 * player's bindings, then a branch per play stage appends its status and key hints after the
 * game's name. The board's last word comes at the very end, and only in three of the stages.
 */
#include "platform/desktop/title.h"

#include "driver/speeds.h"

namespace qv {

namespace {

// An fps without a name falls back to its number: if speed_name has nothing for 25, the result is
// "25 frames a second". Zero is answered first because it means no pacing at all.
std::string pace(int fps) {
    if (fps == 0) return "frames back to back";
    const std::string_view name = speed_name(fps);
    std::string out = name.empty() ? std::to_string(fps) + " frames a second" : std::string(name);
    if (!name.empty()) out += " speed";
    return out;
}

} // namespace

std::string window_title(const TitleFacts& f) {
    const auto key = [&f](Control c) { return key_shown(*f.keys, c); };
    const std::string pause = key(Control::pause);
    const std::string quit = key(Control::quit);
    const std::string restart = key(Control::restart);
    std::string t = WINDOW_TITLE;
    t += " - ";
    switch (f.state) {
    case PlayStage::not_started:
    case PlayStage::playing:
    case PlayStage::left:
        t += pace(f.fps);
        if (f.show_controls)
            t += " - " + key(Control::left) + "/" + key(Control::right) + ": turn, " +
                 key(Control::fire) + ": fire, " + pause + ": pause, " + restart + ": restart, " +
                 key(Control::mute) + ": mute, " + key(Control::speed) + ": speed, " + quit +
                 ": quit";
        break;
    case PlayStage::watching:
        t += "watching a replay";
        if (!f.viewer.empty()) t += ", " + f.viewer;
        t += " - " + pause + ": pause, " + quit + ": stop";
        break;
    case PlayStage::paused:
        t += "paused - " + pause + ": go on, ";
        // While watching there is no restart to offer, and the quit key is worded as stopping the
        // replay.
        if (!f.watching) t += restart + ": restart, ";
        t += quit + (f.watching ? ": stop" : ": quit");
        break;
    case PlayStage::game_over:
        t += "game over, score ";
        t += std::to_string(f.score);
        t += " - " + key(Control::enter) + ": play again, " + restart + ": restart, " +
             key(Control::submit) + ": send to the board, " + quit + ": quit";
        break;
    case PlayStage::replay_finished:
        t += "replay finished, score ";
        t += std::to_string(f.score);
        t += " - " + key(Control::enter) + ": watch again, " + quit + ": quit";
        break;
    case PlayStage::stopped:
        t += "stopped at frame ";
        t += std::to_string(f.frame);
        t += ", score ";
        t += std::to_string(f.score);
        t += " - " +
             (f.watching
                  ? ""
                  : restart + ": restart, " + key(Control::submit) + ": send to the board, ") +
             quit + ": quit";
        break;
    }
    // Both conditions matter: an empty board would leave a bare " - " at the end, and outside
    // these stages a non-empty one stays out of the title.
    if (!f.board.empty() && (f.state == PlayStage::game_over || f.state == PlayStage::stopped ||
                             f.state == PlayStage::left))
        t += " - " + f.board;
    return t;
}

} // namespace qv
