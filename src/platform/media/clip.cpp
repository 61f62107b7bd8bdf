/*
 * Checks clip sizes and speeds, decides which game frames a clip keeps and when they start, and
 * feeds the kept screens to the clip writer. A recorder is opened, handed each game frame's
 * screen, then closed. The clock counts dropped frames too and derives times from whole counts, so
 * rounding never adds up. One kept screen is held back, since a later picture may still replace it
 * at close.
 */
#include "platform/media/clip.h"

#include <charconv>
#include <cstring>

namespace qv {

namespace {

// Cross-multiplied in long long: the ratio is exact, and large parsed values cannot overflow.
constexpr bool is_four_by_three(int w, int h) {
    return static_cast<long long>(w) * 3 == static_cast<long long>(h) * 4;
}

bool parse_int(std::string_view text, int& out) {
    if (text.empty()) return false;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

} // namespace

ClipSize default_clip_size(Mode screen) {
    ClipSize s;
    // Growing by 4 and 3 together keeps the exact ratio: a 720x350 screen takes 20 steps, from
    // 640x480 to 720x540.
    while (s.width < screen.width || s.height < screen.height) {
        s.width += 4;
        s.height += 3;
    }
    return s;
}

bool parse_clip_size(std::string_view text, ClipSize& out, std::string& error) {
    const size_t x = text.find('x');
    ClipSize s;
    if (x == std::string_view::npos || !parse_int(text.substr(0, x), s.width) ||
        !parse_int(text.substr(x + 1), s.height)) {
        error = "clip size '" + std::string(text) + "' is not WIDTHxHEIGHT";
        return false;
    }
    if (!is_four_by_three(s.width, s.height)) {
        error = "clip size " + std::string(text) + " is not 4:3 (640x480, 800x600, ...)";
        return false;
    }
    // The width alone is enough here: at exactly 4:3 it fixes the height. This also turns away
    // zero and negative pairs such as -640x-480, which pass the ratio test.
    if (s.width < MIN_CLIP_SIZE.width || s.width > MAX_CLIP_SIZE.width) {
        error = "clip size " + std::string(text) + " is outside " +
                std::to_string(MIN_CLIP_SIZE.width) + "x" + std::to_string(MIN_CLIP_SIZE.height) +
                " .. " + std::to_string(MAX_CLIP_SIZE.width) + "x" +
                std::to_string(MAX_CLIP_SIZE.height);
        return false;
    }
    out = s;
    return true;
}

std::string clip_options_error(Mode screen, const ClipOptions& opts) {
    if (screen.width <= 0 || screen.height <= 0 || screen.width > 65535 || screen.height > 65535)
        return "there is no screen to clip";
    const ClipSize s = opts.size;
    if (!is_four_by_three(s.width, s.height) || s.width < MIN_CLIP_SIZE.width ||
        s.width > MAX_CLIP_SIZE.width)
        return "clip size " + std::to_string(s.width) + "x" + std::to_string(s.height) +
               " is not a 4:3 size from 160x120 to 2048x1536";
    if (opts.game_fps < 1 || opts.game_fps > 1000)
        return "game speed " + std::to_string(opts.game_fps) + " fps is outside 1..1000";
    if (opts.clip_fps < 1 || opts.clip_fps > MAX_CLIP_FPS)
        return "clip speed " + std::to_string(opts.clip_fps) + " fps is outside 1..50";
    return {};
}

int clip_source_index(int out_index, int out_count, int screen_count) {
    // Doubled terms sample at the clip pixel's centre without fractions. For 200 screen rows in
    // 480, row 1 gives 3 * 200 / 960 = 0, row 2 gives 5 * 200 / 960 = 1 and row 479 gives 199,
    // still inside the screen.
    const long long i = (2LL * out_index + 1) * screen_count / (2LL * out_count);
    return static_cast<int>(i);
}

bool clip_clock_step(ClipClock& c, uint64_t& start_cs) {
    const uint64_t frame = c.frames++;
    const auto game_fps = static_cast<uint64_t>(c.game_fps);
    const auto clip_fps = static_cast<uint64_t>(c.clip_fps);
    // Tick k falls in this frame when k / clip_fps < (frame + 1) / game_fps.
    if (c.next_tick * game_fps >= (frame + 1) * clip_fps) return false;
    start_cs = c.next_tick * 100 / clip_fps;
    // Passes over all ticks that fall in this frame, so a slow game keeps every frame: at 12 game
    // and 30 clip fps, frame 0 takes ticks 0 to 2 and frame 1 starts at tick 3, 10 hundredths in.
    while (c.next_tick * game_fps < (frame + 1) * clip_fps)
        ++c.next_tick;
    return true;
}

uint64_t clip_clock_end_cs(const ClipClock& c) {
    return c.frames * 100 / static_cast<uint64_t>(c.game_fps);
}

std::string clip_recorder_open(ClipRecorder& r, const std::string& path, Mode screen,
                               const ClipOptions& opts) {
    std::string error = clip_options_error(screen, opts);
    if (!error.empty()) return error;
    r.clock = ClipClock{};
    r.clock.game_fps = opts.game_fps;
    r.clock.clip_fps = opts.clip_fps;
    const size_t bytes = static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height);
    r.held.assign(bytes, 0);
    r.newest.assign(bytes, 0);
    r.has_held = false;
    r.newest_is_later = false;
    return clip_writer_open(r.writer, path, screen, opts.size);
}

void clip_recorder_push(ClipRecorder& r, const uint8_t* pixels) {
    if (r.held.empty()) return;
    uint64_t start_cs = 0;
    if (!clip_clock_step(r.clock, start_cs)) {
        std::memcpy(r.newest.data(), pixels, r.newest.size());
        r.newest_is_later = true;
        return;
    }
    if (r.has_held) clip_writer_frame(r.writer, r.held.data(), r.held_start_cs);
    std::memcpy(r.held.data(), pixels, r.held.size());
    r.held_start_cs = start_cs;
    r.has_held = true;
    r.newest_is_later = false;
}

ClipResult clip_recorder_close(ClipRecorder& r) {
    // A screen dropped since the last kept one takes its place but keeps its start time, so the
    // clip ends on the final picture without an extra frame.
    if (r.has_held)
        clip_writer_frame(r.writer, r.newest_is_later ? r.newest.data() : r.held.data(),
                          r.held_start_cs);
    r.has_held = false;
    return clip_writer_close(r.writer, clip_clock_end_cs(r.clock));
}

} // namespace qv
