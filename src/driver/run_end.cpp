#include "driver/run_end.h"

namespace qv {

const char* run_end_word(RunEnd e) {
    switch (e) {
    case RunEnd::none:
        return "none";
    case RunEnd::escape:
        return "escape";
    case RunEnd::game_over:
        return "game_over";
    case RunEnd::frame_limit:
    case RunEnd::replay_finished:
        return "frame_limit";
    case RunEnd::stopped:
        return "stopped";
    case RunEnd::restarted:
        return "restarted";
    case RunEnd::replay_out_of_sync:
        return "out_of_sync";
    }
    return "none";
}

} // namespace qv
