#include "platform/media/clip_sink.h"

namespace qv {

std::string ClipSink::open(const std::string& path, Mode screen, int game_fps,
                           const std::string& size_text) {
    ClipOptions o;
    o.size = default_clip_size(screen);
    std::string error;
    if (!size_text.empty() && !parse_clip_size(size_text, o.size, error)) return error;
    // Frames back to back have no pace of their own: shown at the usual 60.
    o.game_fps = game_fps > 0 ? game_fps : 60;
    if (error = clip_options_error(screen, o); !error.empty()) return error;
    error = clip_recorder_open(recorder_, path, screen, o);
    open_ = error.empty();
    return error;
}

std::string ClipSink::close() {
    if (!open_) return {};
    open_ = false;
    return clip_recorder_close(recorder_).error;
}

} // namespace qv
