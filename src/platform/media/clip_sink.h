// --clip: the run as an animated GIF, a frame sink over the clip recorder.
#pragma once

#include <string>

#include "driver/driver.h"
#include "platform/media/clip.h"

namespace qv {

class ClipSink final : public FrameSink {
  public:
    // Opens the clip; returns "" or what is wrong (a bad size, an unwritable place).
    std::string open(const std::string& path, Mode screen, int game_fps,
                     const std::string& size_text);
    void started(const RunSetup&, const FrameFacts& facts) override { push(facts.game); }
    void frame(const FrameFacts& facts) override { push(facts.game); }
    void stopped(const Game&, RunEnd) override {}
    // Finishes the file and moves it into place; "" or what failed.
    std::string close();
    // Whether the clip goes to standard output ("-").
    bool to_stdout() const { return recorder_.writer.out && recorder_.writer.out->is_stdout(); }

  private:
    void push(const Game& g) { clip_recorder_push(recorder_, g.dev.pixels.data()); }
    ClipRecorder recorder_;
    bool open_ = false;
};

} // namespace qv
