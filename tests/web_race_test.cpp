// Challenges raced on the page (web_race.cpp), built natively and driven
// through the exports the page's script calls: the player's game is the one
// the same keys give without the race, the sender's game plays beside it in
// lockstep to the native summary, and a damaged challenge is refused without
// arming anything.
#include <gtest/gtest.h>

#include <string>

#include "driver/driver.h"
#include "native_playback.h"
#include "platform/web/web_exports.h"
#include "platform/web/web_link.h"
#include "platform/web/web_page.h"
#include "test_support.h"

namespace qv {
namespace {

constexpr double FRAME_MS = 1000.0 / 60;

bool open(const std::string& query) {
    return qv_open(query.data(), static_cast<int>(query.size())) != 0;
}

bool race(const std::string& packed) {
    const std::string source = "challenge link";
    return qv_race_packed(packed.data(), static_cast<int>(packed.size()), source.data(),
                          static_cast<int>(source.size())) != 0;
}

// The started run to its end, with Left pressed at the 30th animation frame
// and Space at the 90th; its recording and summary.
struct Played {
    std::string recording;
    std::string summary;
};
Played play_to_end() {
    double t_ms = 0;
    for (int i = 0; i < 1000000 && !(qv_frame(t_ms, 1) & PAGE_ENDED); ++i) {
        if (i == 30) qv_key("ArrowLeft", 9, 0);
        if (i == 90) qv_key(" ", 1, 0);
        t_ms += FRAME_MS;
    }
    return {std::string(qv_replay_text(), static_cast<size_t>(qv_replay_length())),
            qv_replay_summary()};
}

// How the native game plays the recorded `text` to its end.
std::string native_summary(const std::string& text) {
    Driver d;
    std::string error;
    if (!play_natively(text, d, error)) return "bad: " + error;
    return run_summary(d);
}

TEST(PageRace, ThePlayersGameIsTheSameWithAndWithoutTheRaceAndTheSendersPlaysToItsEnd) {
    struct Case {
        const char* fixture;
        int frames; // the player's game ends here (before or after the sender's)
    };
    const Case cases[] = {
        {"human_640x480.qvr", 200},     // the player's game ends first
        {"human_640x480.qvr", 430},     // the sender's game ends first (Escape at 400)
        {"autopilot_800x600.qvr", 120}, // the sender's autopilot; the player at the keys
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture + std::string(" to frame ") + std::to_string(c.frames));
        const std::string text = test::read_file(test::replays_dir() + "/" + c.fixture);
        const std::string frames = "frames=" + std::to_string(c.frames);
        ASSERT_TRUE(open(frames));
        ASSERT_TRUE(race(pack_replay(text))) << qv_message();
        ASSERT_EQ(qv_start(0), PAGE_RUNNING);
        EXPECT_EQ(qv_racing(), 1);
        EXPECT_NE(std::string(qv_race_line()).find("You 0"), std::string::npos);
        const Played raced = play_to_end();
        EXPECT_EQ(std::string(qv_race_summary()), native_summary(text));
        EXPECT_NE(std::string(qv_race_line()).find("Race over"), std::string::npos)
            << qv_race_line();
        ASSERT_NE(qv_race_rgba(), nullptr);

        // The same keys alone: the same game, byte for byte.
        const std::string header = text.substr(0, text.find("\nkey"));
        std::string query = frames;
        for (const char* field : {"mode", "seed", "fps"}) {
            const size_t at = header.find(std::string("\n") + field + " ");
            ASSERT_NE(at, std::string::npos);
            const size_t from = at + 2 + std::string(field).size();
            query += std::string("&") + field + "=" +
                     header.substr(from, header.find('\n', from) - from);
        }
        ASSERT_TRUE(open(query)) << qv_message();
        ASSERT_EQ(qv_start(0), PAGE_RUNNING);
        EXPECT_EQ(qv_racing(), 0);
        const Played solo = play_to_end();
        EXPECT_EQ(raced.recording, solo.recording);
        EXPECT_EQ(raced.summary, solo.summary);
        EXPECT_EQ(std::string(qv_race_summary()), "");
    }
}

TEST(PageRace, ADamagedChallengeIsRefusedAndNothingIsRaced) {
    ASSERT_TRUE(open("frames=10"));
    EXPECT_FALSE(race(std::string(1, PACKED_REPLAY_MARK) + "\x7f\x7f"));
    EXPECT_NE(std::string(qv_message()).find("bad challenge link"), std::string::npos)
        << qv_message();
    EXPECT_FALSE(race("quilvarendos-replay 2\nnot a header\n"));
    ASSERT_EQ(qv_start(0) & PAGE_RUNNING, PAGE_RUNNING);
    EXPECT_EQ(qv_racing(), 0);
    EXPECT_EQ(std::string(qv_race_line()), "");
}

} // namespace
} // namespace qv
