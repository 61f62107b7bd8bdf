/*
 * Each screen pushed is compared with the last kept one, and only the changed runs go into a
 * circular byte store, with a frame entry pointing at them. When room runs short, the oldest
 * frame's runs are painted into `base` before their bytes are given back, so `base` plus the kept
 * frames in order always rebuilds `latest`. Saving replays that sequence on a copy and hands each
 * picture to the clip writer. The buffers get their sizes in clip_ring_init, so it has to come
 * first.
 */
#include "platform/media/clip_ring.h"

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

constexpr size_t RUN_HEADER_BYTES = 6; // row, first column, length
// The default budget per kept frame: over twice what the busiest 30 seconds
// of autopilot play take in any mode (7 KB a frame at 640x200, 4 to 6 KB in
// the others), 15 MB for 30 seconds.
constexpr size_t FRAME_ALLOWANCE_BYTES = 16384;

size_t screen_bytes(const ClipRing& r) {
    return static_cast<size_t>(r.screen_width) * static_cast<size_t>(r.screen_height);
}

// The most one frame can take: every row changed end to end.
size_t largest_frame_bytes(const ClipRing& r) {
    // At 640x200 this is 128000 pixels plus 200 headers of 6 bytes, 129200 bytes.
    return screen_bytes(r) + RUN_HEADER_BYTES * static_cast<size_t>(r.screen_height);
}

// `store_head` only grows; its remainder by the store size is the place to write. With a store of
// 100 bytes and a head of 195, 10 bytes go in as 5 at position 95 and 5 at position 0. The caller
// must have made room first, or kept frames are overwritten.
void store_put(ClipRing& r, const uint8_t* data, size_t n) {
    const size_t size = r.store.size();
    const size_t at = static_cast<size_t>(r.store_head % size);
    const size_t first = std::min(n, size - at);
    std::memcpy(r.store.data() + at, data, first);
    std::memcpy(r.store.data(), data + first, n - first);
    r.store_head += n;
}

void store_get(const ClipRing& r, uint64_t offset, uint8_t* out, size_t n) {
    const size_t size = r.store.size();
    const size_t at = static_cast<size_t>(offset % size);
    const size_t first = std::min(n, size - at);
    std::memcpy(out, r.store.data() + at, first);
    std::memcpy(out + first, r.store.data(), n - first);
}

// Low byte first, the order in which clip_ring_push lays out the header.
uint16_t read_u16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Applies a kept frame's changed rows to `picture`.
void apply_frame(const ClipRing& r, const ClipRingFrame& f, uint8_t* picture) {
    uint64_t at = f.offset;
    for (uint32_t i = 0; i < f.runs; ++i) {
        uint8_t header[RUN_HEADER_BYTES];
        store_get(r, at, header, RUN_HEADER_BYTES);
        const size_t y = read_u16(header), x = read_u16(header + 2), n = read_u16(header + 4);
        store_get(r, at + RUN_HEADER_BYTES, picture + y * static_cast<size_t>(r.screen_width) + x,
                  n);
        at += RUN_HEADER_BYTES + n;
    }
}

// Needs at least one kept frame. The runs must reach `base` before the tail moves past them,
// because the next frame holds only its differences from this one.
void drop_oldest(ClipRing& r) {
    const ClipRingFrame& f = r.frames[r.first];
    apply_frame(r, f, r.base.data());
    r.store_tail = f.offset + f.bytes;
    r.first = (r.first + 1) % r.frames.size();
    --r.count;
}

} // namespace

std::string clip_ring_init(ClipRing& r, Mode screen, const ClipOptions& opts, int seconds,
                           size_t budget_bytes) {
    // Bad options return before the ring is touched, so an earlier setup survives.
    std::string error = clip_options_error(screen, opts);
    if (error.empty() && (seconds < 1 || seconds > 3600))
        error = "a clip of " + std::to_string(seconds) + " seconds is outside 1..3600";
    if (!error.empty()) return error;
    r.opts = opts;
    r.clock = ClipClock{};
    r.clock.game_fps = opts.game_fps;
    r.clock.clip_fps = opts.clip_fps;
    r.screen_width = screen.width;
    r.screen_height = screen.height;
    // `base` and `latest` start out equal, so the first frame's runs, taken against `latest`,
    // replay correctly over `base`.
    r.base.assign(screen_bytes(r), 0);
    r.latest.assign(screen_bytes(r), 0);
    r.newest.assign(screen_bytes(r), 0);
    // A clip keeps at most clip_fps game frames a second (all of them from a
    // slower game).
    const size_t capacity =
        static_cast<size_t>(seconds) * static_cast<size_t>(std::min(opts.clip_fps, opts.game_fps));
    // For 30 seconds at 30 kept frames a second: 900 * 16384 bytes, plus one largest frame.
    if (budget_bytes == 0) budget_bytes = largest_frame_bytes(r) + capacity * FRAME_ALLOWANCE_BYTES;
    r.store.assign(std::max(budget_bytes, largest_frame_bytes(r)), 0);
    r.store_head = 0;
    r.store_tail = 0;
    r.frames.assign(capacity, ClipRingFrame{});
    r.first = 0;
    r.count = 0;
    r.run_first.assign(static_cast<size_t>(screen.height), 0);
    r.run_length.assign(static_cast<size_t>(screen.height), 0);
    return {};
}

void clip_ring_push(ClipRing& r, const uint8_t* pixels) {
    if (r.frames.empty()) return;
    // Copied before the clock may skip this frame, since a saved clip ends on the newest screen
    // even if it was not kept.
    std::memcpy(r.newest.data(), pixels, r.newest.size());
    uint64_t start_cs = 0;
    if (!clip_clock_step(r.clock, start_cs)) return;
    const size_t width = static_cast<size_t>(r.screen_width);
    size_t bytes = 0;
    uint32_t runs = 0;
    for (size_t y = 0; y < static_cast<size_t>(r.screen_height); ++y) {
        const uint8_t* now = pixels + y * width;
        const uint8_t* was = r.latest.data() + y * width;
        // Zero marks an unchanged row for the second loop and clears what the previous push left.
        r.run_length[y] = 0;
        if (std::memcmp(now, was, width) == 0) continue;
        size_t first = 0, last = width - 1;
        // Neither scan needs a bounds check: memcmp has just found a difference in this row.
        while (now[first] == was[first])
            ++first;
        while (now[last] == was[last])
            --last;
        r.run_first[y] = static_cast<uint16_t>(first);
        // Changes at columns 10 and 50 only give one run of 41 pixels, 47 bytes with its header;
        // the equal pixels between are stored too.
        r.run_length[y] = static_cast<uint16_t>(last - first + 1);
        bytes += RUN_HEADER_BYTES + r.run_length[y];
        ++runs;
    }
    // Head minus tail is the number of bytes in use. The loop ends with enough room because an
    // empty ring has the whole store free, and the store holds at least one largest frame.
    while (r.count > 0 &&
           (r.count == r.frames.size() || r.store.size() - (r.store_head - r.store_tail) < bytes))
        drop_oldest(r);
    ClipRingFrame& f = r.frames[(r.first + r.count) % r.frames.size()];
    f.start_cs = start_cs;
    // Taken before store_put moves the head. A frame without changes still gets an entry, with no
    // runs, so its time is kept.
    f.offset = r.store_head;
    f.bytes = bytes;
    f.runs = runs;
    ++r.count;
    for (size_t y = 0; y < static_cast<size_t>(r.screen_height); ++y) {
        const uint16_t n = r.run_length[y];
        if (n == 0) continue;
        const uint16_t x = r.run_first[y];
        const uint8_t header[RUN_HEADER_BYTES] = {
            static_cast<uint8_t>(y), static_cast<uint8_t>(y >> 8),
            static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8),
            static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
        store_put(r, header, RUN_HEADER_BYTES);
        store_put(r, pixels + y * width + x, n);
        // Copying the runs alone is enough to make `latest` equal to `pixels`, as everything
        // outside them already matched.
        std::memcpy(r.latest.data() + y * width + x, pixels + y * width + x, n);
    }
}

size_t clip_ring_frames(const ClipRing& r) {
    return r.count;
}

uint64_t clip_ring_duration_cs(const ClipRing& r) {
    if (r.count == 0) return 0;
    return clip_clock_end_cs(r.clock) - r.frames[r.first].start_cs;
}

ClipResult clip_ring_save(const ClipRing& r, const std::string& path) {
    ClipResult result;
    if (r.count == 0) {
        result.error = "there is nothing to save in the clip yet";
        return result;
    }
    ClipWriter w;
    result.error = clip_writer_open(w, path, {r.screen_width, r.screen_height}, r.opts.size);
    if (!result.error.empty()) return result;
    // Replaying on a copy leaves `base` as it is, so the ring can go on and be saved again.
    std::vector<uint8_t> picture = r.base;
    for (size_t i = 0; i < r.count; ++i) {
        const ClipRingFrame& f = r.frames[(r.first + i) % r.frames.size()];
        apply_frame(r, f, picture.data());
        const bool last = i + 1 == r.count;
        // Start times are passed as the clock gave them, not counted from zero; the writer takes
        // the first one off when it works out the duration.
        clip_writer_frame(w, last ? r.newest.data() : picture.data(), f.start_cs);
    }
    // Errors met while writing frames also come out here, as clip_writer_frame returns nothing.
    return clip_writer_close(w, clip_clock_end_cs(r.clock));
}

} // namespace qv
