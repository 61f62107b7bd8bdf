// The soak run: millions of frames of whole games, every mode in turn, the
// autopilot playing with random keys mixed in, the world's rules checked after
// every frame and the process's memory read at the start and at the end.
//
// Usage: qv_soak [FRAMES] [SEED]   (default 10000000 frames, seed 1)
// Exits 0 when every frame kept the rules and memory stayed flat, else 1.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "checks/rules.h"
#include "game/game.h"

namespace {

using namespace qv;

// Kilobytes of a "VmRSS:" / "VmHWM:" line of /proc/self/status, or -1.
long status_kb(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0) {
            kb = std::strtol(line + n, nullptr, 10);
            break;
        }
    std::fclose(f);
    return kb;
}

// A player who wakes up now and then: most games begin on the autopilot and
// a random key (which takes over from it) comes at a random frame, if at all.
struct Player {
    std::mt19937 rng;
    uint64_t wakes_at = 0; // frame of the game at which keys start; 0: never
    unsigned rate = 7;     // a key about every `rate` frames once awake

    void new_game() {
        wakes_at = rng() % 3 == 0 ? 0 : 1 + rng() % 4000;
        rate = 2 + rng() % 12;
    }

    void press(Game& g) {
        if (wakes_at == 0 || g.frame + 1 < wakes_at || rng() % rate != 0) return;
        switch (rng() % 10) {
        case 0:
        case 1:
        case 2:
            push_extended(g.kb, LEFT);
            break;
        case 3:
        case 4:
        case 5:
            push_extended(g.kb, RIGHT);
            break;
        case 6:
        case 7:
            push_key(g.kb, SPACE);
            break;
        case 8:
            push_extended(g.kb, static_cast<uint8_t>(rng() % 256));
            break;
        default:
            // Any character but Escape, which would end the game at once.
            if (const auto c = static_cast<uint8_t>(1 + rng() % 255); c != ESC) push_key(g.kb, c);
        }
    }
};

// A game still running after this many frames is cut off, so that one
// endless game (the autopilot can circle a level-6 target for ever without a
// hit or a touch) does not take the whole run from the other modes.
constexpr uint64_t MAX_GAME_FRAMES = 300000;

} // namespace

int main(int argc, char** argv) {
    const uint64_t total = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10000000ull;
    const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1u;

    Player player{std::mt19937(seed)};
    auto g = std::make_unique<Game>();
    auto before = std::make_unique<World>();
    uint64_t frames = 0, games = 0, ends[3] = {0, 0, 0};
    uint64_t per_mode[std::size(SUPPORTED_MODES)] = {};
    long rss_start = -1;
    // Games in every mode, round robin, until the frames are run.
    for (size_t m = 0; frames < total; m = (m + 1) % std::size(SUPPORTED_MODES)) {
        *g = Game{};
        g->dev.display = SUPPORTED_MODES[m];
        StartOptions so;
        so.seed = seed + static_cast<uint32_t>(games);
        so.autopilot = true;
        if (!start_game(*g, so).ok) {
            std::fprintf(stderr, "soak: mode %zu did not start\n", m);
            return 1;
        }
        ++games;
        player.new_game();
        std::string broken = check_world_rules(*g, nullptr);
        while (broken.empty() && g->end == GameEnd::none && frames < total &&
               g->frame < MAX_GAME_FRAMES) {
            player.press(*g);
            *before = g->w;
            step_game(*g);
            ++frames;
            ++per_mode[m];
            broken = check_world_rules(*g, before.get());
        }
        if (!broken.empty()) {
            std::fprintf(stderr, "soak: game %llu (mode %dx%d, seed %u): %s\n",
                         static_cast<unsigned long long>(games), SUPPORTED_MODES[m].width,
                         SUPPORTED_MODES[m].height, so.seed, broken.c_str());
            return 1;
        }
        ++ends[static_cast<int>(g->end)];
        // Every mode has had its framebuffer once: from here on memory must stay put.
        if (rss_start < 0 && games == std::size(SUPPORTED_MODES)) rss_start = status_kb("VmRSS:");
    }
    const long rss_end = status_kb("VmRSS:");
    // The kernel updates the two figures at different moments; the peak is
    // whichever is higher.
    const long hwm = std::max({status_kb("VmHWM:"), rss_start, rss_end});
    std::printf(
        "soak: %llu frames, %llu games (%llu game over, %llu cut off or unfinished), seed %u\n",
        static_cast<unsigned long long>(frames), static_cast<unsigned long long>(games),
        static_cast<unsigned long long>(ends[static_cast<int>(GameEnd::game_over)]),
        static_cast<unsigned long long>(ends[static_cast<int>(GameEnd::none)]), seed);
    for (size_t m = 0; m < std::size(SUPPORTED_MODES); ++m)
        std::printf("soak:   %dx%d: %llu frames\n", SUPPORTED_MODES[m].width,
                    SUPPORTED_MODES[m].height, static_cast<unsigned long long>(per_mode[m]));
    std::printf("soak: memory VmRSS %ld kB after the first round, %ld kB at the end, peak "
                "(VmHWM) %ld kB\n",
                rss_start, rss_end, hwm);
    // Flat: no more than 1 MiB of growth over the whole run.
    if (rss_start >= 0 && rss_end - rss_start > 1024) {
        std::fprintf(stderr, "soak: memory grew by %ld kB\n", rss_end - rss_start);
        return 1;
    }
    return 0;
}
