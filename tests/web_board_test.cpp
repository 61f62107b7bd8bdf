// The page's world board section (src/platform/web: web_board.cpp,
// board_words.cpp), driven through the exports its script calls: its words
// in every language, the board a game belongs to, and today's challenge set
// up as the next game and put away once it is over.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/web/board_words.h"
#include "platform/web/page_words.h"
#include "platform/web/web_page.h"

extern "C" {
int qv_open(const char* query, int length);
int qv_start(uint32_t fallback_seed);
int qv_frame(double now_ms, int visible);
int qv_key(const char* key, int length, int modifiers);
const char* qv_replay_name();
const char* qv_board_words(int which, const char* args, int length);
const char* qv_board_query();
const char* qv_board_choices();
int qv_challenge(uint32_t seed, const char* mode, int mode_length, const char* speed,
                 int speed_length);
void qv_challenge_over();
}

namespace qv {
namespace {

void open_page(std::string_view query) {
    ASSERT_TRUE(qv_open(query.data(), static_cast<int>(query.size())));
}

int challenge(uint32_t seed, std::string_view mode, std::string_view speed) {
    return qv_challenge(seed, mode.data(), static_cast<int>(mode.size()), speed.data(),
                        static_cast<int>(speed.size()));
}

TEST(WebBoard, EveryLanguageHasEachTextWithTheEnglishPieces) {
    const std::string pieces("<1>\0<2>\0<3>", 11);
    for (const char* l : {"en", "he", "de", "fr", "es"}) {
        for (int t = 0; t < static_cast<int>(BoardText::count); ++t) {
            const auto which = static_cast<BoardText>(t);
            const std::string text = board_words(page_words_for(l), which, pieces);
            const std::string english = board_words(english_words(), which, pieces);
            EXPECT_FALSE(text.empty()) << l << " " << t;
            for (const char* piece : {"<1>", "<2>", "<3>"})
                EXPECT_EQ(text.find(piece) != std::string::npos,
                          english.find(piece) != std::string::npos)
                    << l << " " << t << ": " << text;
            if (std::string_view(l) != "en") {
                EXPECT_NE(text, english) << l << " " << t;
            }
        }
    }
    // Through the export, with a name that is only text to it.
    const std::string name("<b>x</b>\0rank", 13);
    EXPECT_STREQ(qv_board_words(static_cast<int>(BoardText::source_board), name.data(),
                                static_cast<int>(name.size())),
                 "board game <b>x</b> (rank)");
    EXPECT_STREQ(qv_board_words(static_cast<int>(BoardText::count), nullptr, 0), "");
    EXPECT_STREQ(qv_board_words(-1, nullptr, 0), "");
}

TEST(WebBoard, TheBoardsThereAreEveryModeAndNamedSpeed) {
    EXPECT_STREQ(qv_board_choices(),
                 R"({"modes": ["640x200", "640x350", "640x480", "720x348", "800x600", )"
                 R"("1024x768"], "speeds": ["slow", "normal", "fast"]})");
}

TEST(WebBoard, TodaysChallengeIsTheNextGameThenThePagesOwnAgain) {
    open_page("?seed=5&mode=640x350&speed=fast&frames=40");
    ASSERT_EQ(qv_start(7) & PAGE_RUNNING, PAGE_RUNNING);
    EXPECT_STREQ(qv_board_query(), "mode=640x350&speed=fast");
    ASSERT_EQ(challenge(3000000000U, "800x600", "normal"), 1);
    ASSERT_EQ(qv_start(7) & PAGE_RUNNING, PAGE_RUNNING);
    EXPECT_STREQ(qv_board_query(), "mode=800x600&speed=normal");
    const Driver& d = the_page().driver;
    EXPECT_EQ(d.setup.seed, 3000000000U);
    EXPECT_EQ(mode_text(d.setup.mode), "800x600");
    EXPECT_EQ(d.setup.fps, 12);
    EXPECT_FALSE(d.setup.frame_limit.has_value()); // played to its end
    EXPECT_FALSE(d.setup.autopilot);
    EXPECT_STREQ(qv_replay_name(), "quilvarendos-800x600-seed-3000000000.qvr");
    // A second challenge set up before the first is over still goes back to
    // the page's own game.
    ASSERT_EQ(challenge(9, "640x480", "20"), 1);
    qv_challenge_over();
    qv_challenge_over();
    ASSERT_EQ(qv_start(7) & PAGE_RUNNING, PAGE_RUNNING);
    EXPECT_EQ(d.setup.seed, 5U);
    EXPECT_EQ(mode_text(d.setup.mode), "640x350");
    EXPECT_EQ(d.setup.frame_limit, std::optional<uint64_t>(40));
    EXPECT_STREQ(qv_board_query(), "mode=640x350&speed=fast");
}

TEST(WebBoard, AChallengeNoGameCanBeIsRefusedAndChangesNothing) {
    open_page("?seed=5&mode=640x480&fps=33");
    ASSERT_EQ(qv_start(7) & PAGE_RUNNING, PAGE_RUNNING);
    EXPECT_STREQ(qv_board_query(), "mode=640x480&speed=33");
    const struct {
        const char* mode;
        const char* speed;
    } cases[] = {
        {"641x480", "normal"},      {"huge", "normal"}, {"", "normal"},
        {"640x480", "warp"},        {"640x480", "0"},   {"640x480", ""},
        {"640x480", "1001"},        {"640x480", "-5"},  {"640x480", "12x"},
        {"640x480", "99999999999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(challenge(1, c.mode, c.speed), 0) << c.mode << " " << c.speed;
    qv_challenge_over(); // nothing was set up: nothing changes
    ASSERT_EQ(qv_start(7) & PAGE_RUNNING, PAGE_RUNNING);
    EXPECT_EQ(the_page().driver.setup.seed, 5U);
    EXPECT_EQ(the_page().driver.setup.fps, 33);
}

TEST(WebBoard, BSendsTheGameOnceItIsOverAndNeverReachesTheGame) {
    open_page("?seed=5&mode=640x480&fps=60&frames=4");
    ASSERT_EQ(qv_start(7) & PAGE_RUNNING, PAGE_RUNNING);
    const auto key = [](std::string_view k) {
        return qv_key(k.data(), static_cast<int>(k.size()), 0);
    };
    EXPECT_EQ(key("b"), PAGE_KEEP); // while it runs: the page's, not the game's
    double t = 0;
    for (int i = 0; i < 50 && !(qv_frame(t, 1) & PAGE_ENDED); ++i)
        t += 1000.0 / 60;
    ASSERT_TRUE(driver_done(the_page().driver));
    EXPECT_EQ(the_page().log.keys_json(), "[]"); // the game had no key
    EXPECT_EQ(key("B"), PAGE_KEEP | PAGE_SUBMIT);
    EXPECT_EQ(key("b") & PAGE_RESTART, 0); // no other game with it
}

} // namespace
} // namespace qv
