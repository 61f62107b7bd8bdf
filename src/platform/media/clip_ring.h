// The last stretch of play, kept for a clip on demand (the window's F9 saves
// the last 30 seconds). Everything is allocated by clip_ring_init; pushing a
// frame only copies pixels into memory already there.
//
// Only the frames a clip shows are kept (ClipClock: every second frame at 60
// game frames a second), and each as the rows of it that changed: for every
// changed row the run from its first to its last changed pixel. A frame of
// play changes a few thousand pixels, so 30 seconds take a few megabytes
// where whole screens would take hundreds. The memory is a fixed budget
// (by default 16 KB per kept frame, about 15 MB, over twice what the busiest
// play needs); should the picture ever change so much that the budget runs
// out, the oldest frames go early and the ring holds a shorter stretch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/clip.h"

namespace qv {

constexpr int CLIP_RING_SECONDS = 30;

struct ClipRingFrame {
    uint64_t start_cs = 0; // when it starts, in hundredths of a second
    uint64_t offset = 0;   // where its rows start in the store (a running count)
    uint64_t bytes = 0;
    uint32_t runs = 0;
};

struct ClipRing {
    ClipOptions opts;
    ClipClock clock;
    int screen_width = 0;
    int screen_height = 0;

    // The screen before the oldest kept frame, the newest kept frame, and
    // the newest screen of all (which the last frame of a saved clip shows).
    std::vector<uint8_t> base;
    std::vector<uint8_t> latest;
    std::vector<uint8_t> newest;

    // The changed rows, frame after frame, in a circular byte store: each run
    // is its row, first column and length (16 bits each) and its pixels.
    std::vector<uint8_t> store;
    uint64_t store_head = 0; // bytes written so far
    uint64_t store_tail = 0; // bytes given back so far

    std::vector<ClipRingFrame> frames; // circular, capacity frames
    size_t first = 0;
    size_t count = 0;

    std::vector<uint16_t> run_first, run_length; // per row, for the frame being pushed
};

// Sets the ring up for `seconds` of a clip of this screen. `budget_bytes` 0
// picks the default; any budget is raised to hold at least one whole screen.
// Returns the error (bad options), or empty.
std::string clip_ring_init(ClipRing& r, Mode screen, const ClipOptions& opts,
                           int seconds = CLIP_RING_SECONDS, size_t budget_bytes = 0);

// Hands the ring one game frame's screen (screen width * height indices).
// Never allocates.
void clip_ring_push(ClipRing& r, const uint8_t* pixels);

// Frames held now (at most seconds * clip_fps) and the time they cover.
size_t clip_ring_frames(const ClipRing& r);
uint64_t clip_ring_duration_cs(const ClipRing& r);

// Writes the frames held, oldest first, as a clip; its last frame shows the
// newest screen pushed. The ring is unchanged.
ClipResult clip_ring_save(const ClipRing& r, const std::string& path);

} // namespace qv
