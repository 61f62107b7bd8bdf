// What a run says about its frames, pinned where a slip would pass every
// other test: a trace lists exactly the bullets in flight, and a replay's
// end line must name how the game really ended (a file of the first format
// has no running hash to catch it).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <regex>
#include <string>

#include "driver/driver.h"
#include "driver/keyscript.h"
#include "driver/trace.h"
#include "test_support.h"

namespace qv {
namespace {

using test::read_file;
using test::replays_dir;
using test::run_binary;
using test::write_temp;

TEST(FrameFacts, ATraceListsExactlyTheBulletsInFlight) {
    // Fire at every frame: five bullets fly, and fewer once the oldest leave
    // the field (their old places must not linger in the trace).
    std::string keys;
    for (int frame = 1; frame <= 40; ++frame)
        keys += std::to_string(frame) + ":space ";
    RunSetup setup;
    setup.seed = 1;
    setup.frame_limit = 60;
    std::string error;
    ASSERT_TRUE(parse_key_script(keys, setup.script, error)) << error;
    StringOutput text;
    TraceWriter trace(text);
    Driver d;
    ASSERT_EQ(driver_start(d, setup, DisplayFacts{}, {&trace}), "");
    int full = 0, fewer_after_full = 0;
    while (!driver_done(d)) {
        text.clear();
        driver_step(d);
        const std::string line = text.text().substr(0, text.text().find('\n'));
        const nlohmann::json all = nlohmann::json::parse(line);
        if (!all.contains("state")) continue; // the end line
        const nlohmann::json& j = all["state"];
        const World& w = d.game->w;
        ASSERT_EQ(j["BULLETS_NUMBER"], w.BULLETS_NUMBER);
        ASSERT_EQ(j["BULLETS"].size(), static_cast<size_t>(w.BULLETS_NUMBER)) << line;
        for (int i = 1; i <= w.BULLETS_NUMBER; ++i) {
            const auto& b = j["BULLETS"][static_cast<size_t>(i - 1)];
            EXPECT_EQ(b[0], w.BULLETS[static_cast<size_t>(i)].X) << "frame " << d.game->frame;
            EXPECT_EQ(b[1], w.BULLETS[static_cast<size_t>(i)].Y) << "frame " << d.game->frame;
        }
        full += w.BULLETS_NUMBER == MAX_BULLETS;
        fewer_after_full += full > 0 && w.BULLETS_NUMBER < MAX_BULLETS;
    }
    EXPECT_GT(full, 0);
    EXPECT_GT(fewer_after_full, 0);
}

// A replay of the first format (no running hash): the fixture of the second
// format with every line's hash taken out.
std::string first_format(const std::string& text) {
    std::string out =
        std::regex_replace(text, std::regex("^quilvarendos-replay 2\n"), "quilvarendos-replay 1\n");
    // check/end FRAME CRC SCORE LEVEL LIVES HASH [REASON]
    return std::regex_replace(out,
                              std::regex("^((?:check|end) \\d+ [0-9a-f]{8} \\d+ \\d+ \\d+) "
                                         "[0-9a-f]{8}",
                                         std::regex::multiline),
                              "$1");
}

TEST(FrameFacts, AnEndLineMustNameHowTheGameEnded) {
    const std::string cut = first_format(read_file(replays_dir() + "autopilot_640x200.qvr"));
    const std::string quit = read_file(replays_dir() + "human_640x480_v1.qvr");
    ASSERT_NE(cut.find("\nend 900 479ce239 981 3 1 frame_limit\n"), std::string::npos) << cut;
    struct Case {
        const char* name;
        std::string text;
        const char* from;
        const char* to;
        int status;
    } cases[] = {
        {"as recorded: cut off", cut, "", "", EXIT_OK},
        {"as recorded: Escape", quit, "", "", EXIT_OK},
        {"claims Escape where the game went on", cut, " frame_limit\n", " escape\n",
         EXIT_OUT_OF_SYNC},
        {"claims game over where the game went on", cut, " frame_limit\n", " game_over\n",
         EXIT_OUT_OF_SYNC},
        {"claims the frame limit where Escape ended it", quit, " escape\n", " frame_limit\n",
         EXIT_OUT_OF_SYNC},
        {"claims game over where Escape ended it", quit, " escape\n", " game_over\n",
         EXIT_OUT_OF_SYNC},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        if (*c.from) {
            const size_t at = text.rfind(c.from);
            ASSERT_NE(at, std::string::npos) << c.name;
            text.replace(at, std::string(c.from).size(), c.to);
        }
        const std::string path = write_temp("end_line.qvr", text);
        int status = 0;
        const std::string out = run_binary("--headless --replay " + path + " 2>&1", status);
        EXPECT_EQ(status, c.status) << c.name << ": " << out;
        if (c.status == EXIT_OUT_OF_SYNC) {
            EXPECT_NE(out.find("out of sync"), std::string::npos) << c.name << ": " << out;
        }
    }
}

} // namespace
} // namespace qv
