// The page's world board section (src/platform/web: web_board.cpp,
// board_words.cpp), driven through the exports its script calls: its words
// in every language, the board a game belongs to, and today's challenge set
// up as the next game and put away once it is over, and the end prompt's B
// while a board answers.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "page_support.h"
#include "platform/web/board_words.h"
#include "platform/web/page_words.h"
#include "platform/web/web_exports.h"
#include "platform/web/web_page.h"
#include "platform/web/web_settings.h"
#include "platform/web/web_sound.h"
#include "test_support.h"

namespace qv {
namespace {

using test::read_settings;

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

int key(std::string_view k) {
    return qv_key(k.data(), static_cast<int>(k.size()), 0);
}

// The page as the other tests expect it afterwards: no board, English, the
// default keys, no touch buttons.
class WebBoardPrompt : public ::testing::Test {
  protected:
    double t = 0;

    void TearDown() override {
        qv_board_answered(0);
        qv_language("en", 2);
        read_settings("");
        qv_regions(1000, 600, 0, 0);
    }

    // A game at `query` played a few frames, then ended with Escape.
    void play_to_escape(std::string_view query) {
        open_page(query);
        ASSERT_EQ(qv_start(7) & PAGE_RUNNING, PAGE_RUNNING);
        run(10);
        key("Escape");
        run(10);
        ASSERT_TRUE(driver_done(the_page().driver));
    }

    void run(int frames) {
        for (int i = 0; i < frames && !driver_done(the_page().driver); ++i)
            qv_frame(t += 1000.0 / 60, 1);
    }
};

std::string fb_crc() {
    const std::string s = qv_hook_state();
    const size_t at = s.find("\"fbCrc\": ");
    return at == std::string::npos ? "" : s.substr(at, s.find(',', at) - at);
}

TEST_F(WebBoardPrompt, NamesTheKeyThatSendsTheGameWhileABoardAnswersInEveryLanguage) {
    const struct Case {
        const char* lang;
        bool answered, sent;
        const char* settings;
        const char* prompt;
        const char* send_key; // "" for none offered
    } cases[] = {
        {"en", true, false, "",
         "Game ended with Escape. Press Enter to play again. B: send to the board.", "b"},
        {"en", false, false, "", "Game ended with Escape. Press Enter to play again.", ""},
        {"en", true, true, "", "Game ended with Escape. Press Enter to play again.", ""},
        {"en", true, false, "key.submit=g\nkey.enter=n\n",
         "Game ended with Escape. Press N to play again. G: send to the board.", "g"},
        {"en", false, false, "key.submit=g\n", "Game ended with Escape. Press Enter to play again.",
         ""},
        {"he", true, false, "", "המשחק הסתיים ב-Escape. Enter: משחק חדש. B: שליחה ללוח.", "b"},
        {"he", true, true, "", "המשחק הסתיים ב-Escape. Enter: משחק חדש.", ""},
        {"de", true, false, "",
         "Spiel mit Escape beendet. Enter: neues Spiel. B: an die Rangliste senden.", "b"},
        {"fr", true, false, "",
         "Partie arrêtée avec Échap. Entrée : rejouer. B : envoyer au classement.", "b"},
        {"fr", true, false, "key.submit=g\n",
         "Partie arrêtée avec Échap. Entrée : rejouer. G : envoyer au classement.", "g"},
        {"es", true, false, "",
         "Partida terminada con Escape. Intro: otra partida. B: enviar a la clasificación.", "b"},
        {"es", false, false, "", "Partida terminada con Escape. Intro: otra partida.", ""},
    };
    std::string crc;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.prompt);
        qv_language(c.lang, static_cast<int>(std::string_view(c.lang).size()));
        ASSERT_FALSE(read_settings(c.settings) & SETTINGS_BAD);
        qv_board_answered(c.answered ? 1 : 0);
        play_to_escape("?seed=5&mode=640x480&fps=60");
        if (c.sent) {
            EXPECT_EQ(qv_board_sent(), 1);
        }
        EXPECT_STREQ(qv_prompt(), c.prompt);
        // The key named sends: the page's script gets PAGE_SUBMIT for it.
        if (*c.send_key) {
            EXPECT_EQ(key(c.send_key), PAGE_KEEP | PAGE_SUBMIT);
        }
        // The board changes nothing of the game.
        if (crc.empty()) crc = fb_crc();
        EXPECT_EQ(fb_crc(), crc);
    }
}

TEST_F(WebBoardPrompt, ABoardThatAnswersAfterTheEndIsToldOnceAndAGameSentIsOfferedNoMore) {
    play_to_escape("?seed=5&mode=640x480&fps=60");
    const std::string plain = "Game ended with Escape. Press Enter to play again.";
    const std::string offered = plain + " B: send to the board.";
    const std::string told = qv_announce(); // the game whole, then its end as it was
    EXPECT_EQ(told.substr(told.size() - plain.size() - 1), " " + plain) << told;
    EXPECT_STREQ(qv_announce(), "");
    EXPECT_EQ(qv_board_answered(1), 1); // the prompt changed: the page shows it again
    EXPECT_EQ(qv_prompt(), offered);
    EXPECT_STREQ(qv_announce(), "B: send to the board.");
    EXPECT_STREQ(qv_announce(), "");
    EXPECT_EQ(qv_board_answered(1), 0); // answered again: nothing new
    // The board gone, then back: the prompt follows, the region says no more.
    EXPECT_EQ(qv_board_answered(0), 1);
    EXPECT_EQ(qv_prompt(), plain);
    EXPECT_EQ(qv_board_answered(1), 1);
    EXPECT_STREQ(qv_announce(), "");
    // Sent: offered no more, whatever the board says after.
    EXPECT_EQ(qv_board_sent(), 1);
    EXPECT_EQ(qv_prompt(), plain);
    EXPECT_EQ(qv_board_sent(), 0);
    EXPECT_EQ(qv_board_answered(1), 0);
    // The next game is another to send, told with its end.
    EXPECT_EQ(key("Enter") & PAGE_RESTART, PAGE_RESTART);
    ASSERT_EQ(qv_start(9) & PAGE_RUNNING, PAGE_RUNNING);
    qv_announce();
    run(10);
    key("Escape");
    run(10);
    EXPECT_EQ(qv_prompt(), offered);
    const std::string said = qv_announce();
    EXPECT_EQ(said.substr(said.size() - offered.size()), offered) << said;
    EXPECT_STREQ(qv_announce(), "");
}

TEST_F(WebBoardPrompt, GamesBDoesNotSendAreNotOffered) {
    qv_board_answered(1);
    // Stopped by a frame limit: B reaches the script, which has no game to
    // send ("No game to send yet.").
    open_page("?seed=5&mode=640x480&fps=60&frames=4");
    ASSERT_EQ(qv_start(7) & PAGE_RUNNING, PAGE_RUNNING);
    run(10);
    EXPECT_STREQ(qv_prompt(), "Stopped after 4 frames. Press Enter to play again.");
    EXPECT_EQ(key("b"), PAGE_KEEP | PAGE_SUBMIT);
    // A replay watched: B does nothing.
    const std::string replay = test::read_file(test::replays_dir() + "human_640x480.qvr");
    open_page("?fps=0");
    ASSERT_TRUE(qv_watch(replay.data(), static_cast<int>(replay.size()), "r", 1));
    ASSERT_EQ(qv_start(7) & PAGE_RUNNING, PAGE_RUNNING);
    run(100000);
    ASSERT_TRUE(driver_done(the_page().driver));
    EXPECT_EQ(std::string(qv_prompt()).find("board"), std::string::npos) << qv_prompt();
    EXPECT_EQ(key("b") & PAGE_SUBMIT, 0);
    // Today's challenge: sent by itself when it ends.
    ASSERT_EQ(challenge(11, "640x480", "normal"), 1);
    ASSERT_EQ(qv_start(7) & PAGE_RUNNING, PAGE_RUNNING);
    run(10);
    key("Escape");
    run(10);
    EXPECT_STREQ(qv_prompt(), "Game ended with Escape. Press Enter to play again.");
    qv_challenge_over();
    qv_board_sent();
    EXPECT_STREQ(qv_prompt(), "Game ended with Escape. Press Enter to play again.");
    // On a touch screen the line names no keys.
    play_to_escape("?seed=5&mode=640x480&fps=60");
    qv_regions(400, 700, 1, 0);
    EXPECT_STREQ(qv_prompt(), "Game ended with Escape. Tap here to play again.");
    // The autopilot's game goes to the board too (kept there, not ranked).
    play_to_escape("?seed=5&mode=640x480&fps=60&autopilot=1");
    EXPECT_STREQ(qv_prompt(),
                 "Game ended with Escape. Press Enter to play again. B: send to the board.");
}

} // namespace
} // namespace qv
