// The page's controls besides the game keys, through the exports its script
// calls: the pause (keys, the page out of sight, Start, the pause button)
// stops the frames and loses no key; touch buttons and gamepads give the
// keys a keyboard would, a held one repeats as a held key does but never
// piles keys up in the game's queue; where the touch buttons and the
// controls line go on phones; the page's words in the player's language.
#include <gtest/gtest.h>

#include <string>

#include "driver/key_names.h"
#include "page_support.h"
#include "platform/web/page_input.h"
#include "platform/web/page_regions.h"
#include "platform/web/page_words.h"
#include "platform/web/panel_words.h"
#include "platform/web/web_exports.h"
#include "platform/web/web_page.h"
#include "platform/web/web_settings.h"
#include "platform/web/web_sound.h"
#include "test_support.h"

namespace qv {
namespace {

using test::read_keys;
using test::read_settings;

constexpr double REFRESH_MS = 1000.0 / 60;

// A state number of the test hook ("frames", "keysAccepted", ...).
long long state(const std::string& name) {
    const std::string s = qv_hook_state();
    const size_t at = s.find("\"" + name + "\": ");
    if (at == std::string::npos) return -1;
    return std::stoll(s.substr(at + name.size() + 4));
}

int key(const std::string& k) {
    return qv_key(k.data(), static_cast<int>(k.size()), 0);
}

// The key `k` where the page says it is (KeyboardEvent.code), with Ctrl,
// Alt or Meta held or not.
int key_at(const std::string& k, const std::string& code, int modifiers = 0) {
    const std::string both = k + std::string(1, '\0') + code;
    return qv_key(both.data(), static_cast<int>(both.size()), modifiers);
}

void language(const std::string& l) {
    qv_language(l.data(), static_cast<int>(l.size()));
}

// A page with a game at `query`, its first frame run at t = 0.
struct PageRun {
    double t = 0;

    explicit PageRun(const std::string& query) {
        language("en");
        qv_regions(1000, 600, 0, 0);
        EXPECT_TRUE(qv_open(query.data(), static_cast<int>(query.size())));
        EXPECT_EQ(qv_start(0), PAGE_RUNNING);
        qv_frame(t, 1);
    }

    // Animation frames for `ms`, as a 60 Hz display gives them; calls
    // `each` after every one.
    template <typename F>
    void run(double ms, F each) {
        for (const double end = t + ms; t < end;) {
            t += REFRESH_MS;
            qv_frame(t, 1);
            each();
        }
    }
    void run(double ms) {
        run(ms, [] {});
    }

    // The page as the other tests expect it: English, no touch, no gamepad.
    ~PageRun() {
        language("en");
        qv_regions(1000, 600, 0, 0);
        qv_pad(0, 0, 0, t);
        qv_visibility(1);
    }
};

TEST(PageInput, APausedGameRunsNoFrameTakesNoKeyAndLosesNone) {
    struct Case {
        const char* pause; // the key that pauses and resumes
    } cases[] = {{"p"}, {"P"}, {"Pause"}};
    for (const Case& c : cases) {
        PageRun page("?seed=5&fps=12");
        page.run(200);
        EXPECT_EQ(key("ArrowLeft"), PAGE_KEEP); // waits in the queue for the next frame
        EXPECT_EQ(key(c.pause), PAGE_KEEP);
        EXPECT_TRUE(qv_status() & STATUS_PAUSED) << c.pause;
        const long long frames = state("frames");
        EXPECT_EQ(key("ArrowRight"), PAGE_KEEP); // not for the game while paused
        EXPECT_EQ(key(" "), PAGE_KEEP);
        page.run(3000);
        EXPECT_EQ(state("frames"), frames) << c.pause;
        EXPECT_EQ(state("keysWaiting"), 1) << "the left arrow still waits";
        EXPECT_EQ(read_keys(75), 0);
        EXPECT_EQ(key(c.pause), PAGE_KEEP);
        EXPECT_FALSE(qv_status() & STATUS_PAUSED);
        // Afresh after the pause: a frame a twelfth of a second, no burst.
        page.run(1000);
        EXPECT_NEAR(static_cast<double>(state("frames") - frames), 12, 1) << c.pause;
        EXPECT_EQ(read_keys(75), 1);
        EXPECT_EQ(read_keys(77) + read_keys(32), 0);
        EXPECT_EQ(state("keysAccepted"), 1);
    }
}

TEST(PageInput, MMutesTheSoundAndTheGameNeverSeesIt) {
    PageRun page("?seed=5&fps=12");
    page.run(200);
    EXPECT_EQ(qv_sound_muted(), 0);
    EXPECT_EQ(key("m"), PAGE_KEEP);
    EXPECT_EQ(qv_sound_muted(), 1);
    EXPECT_EQ(key("M"), PAGE_KEEP);
    EXPECT_EQ(qv_sound_muted(), 0);
    page.run(500);
    EXPECT_EQ(state("keysAccepted"), 0);
}

TEST(PageInput, OutOfSightIsTheSamePauseAndEscapeQuitsWhilePaused) {
    PageRun page("?seed=5&fps=12");
    page.run(100);
    qv_visibility(0);
    EXPECT_TRUE(qv_status() & STATUS_PAUSED);
    const long long frames = state("frames");
    EXPECT_EQ(qv_frame(page.t + 500, 0), 0);
    EXPECT_EQ(state("frames"), frames);
    qv_visibility(1);
    EXPECT_FALSE(qv_status() & STATUS_PAUSED);
    // Escape while paused quits at once: the next frame reads it.
    EXPECT_EQ(key("Pause"), PAGE_KEEP);
    EXPECT_EQ(key("Escape"), PAGE_KEEP);
    EXPECT_FALSE(qv_status() & STATUS_PAUSED);
    page.run(200);
    EXPECT_TRUE(qv_status() & STATUS_ENDED);
    EXPECT_STREQ(qv_prompt(), "Game ended with Escape. Press Enter to play again.");
    // Over: the pause keys do nothing, Enter plays again, unpaused.
    EXPECT_EQ(key("p"), 0);
    EXPECT_FALSE(qv_status() & STATUS_PAUSED);
    EXPECT_EQ(key("Enter"), PAGE_KEEP | PAGE_RESTART);
}

// R (or a gamepad's Y) plays the game again from its start with its seed,
// not the page's new random number: frame for frame the game a fresh page
// with that seed plays. Not while a replay is watched.
TEST(PageInput, RPlaysTheSameGameAgainWithItsSeedButNeverAReplay) {
    const std::string query = "?fps=60&frames=200";
    const auto played = [](PageRun& page) {
        page.run(5000);
        EXPECT_TRUE(qv_status() & STATUS_ENDED);
        return std::string(qv_hook_crcs());
    };
    std::string fresh;
    {
        PageRun page(query);
        fresh = played(page);
    }
    struct Case {
        const char* name;
        bool pad; // Y, not R
        bool at_end;
    } cases[] = {
        {"R mid-game", false, false}, {"Y mid-game", true, false}, {"R at the end", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageRun page(query); // seed 0: the fallback of qv_start(0)
        page.run(c.at_end ? 5000 : 1000);
        key("ArrowLeft");
        key(" ");
        page.run(300);
        if (c.pad) {
            qv_pad(0, 0, 1, page.t);
            EXPECT_EQ(qv_pad(PAD_Y, 0, 1, page.t), PAGE_RESTART);
            qv_pad(0, 0, 1, page.t);
        } else {
            EXPECT_EQ(key("r"), PAGE_KEEP | PAGE_RESTART);
        }
        ASSERT_EQ(qv_start(12345), PAGE_RUNNING);
        EXPECT_EQ(state("seed"), 0);
        EXPECT_TRUE(played(page) == fresh) << "the restarted game differs from a fresh one";
        EXPECT_EQ(key("Enter"), PAGE_KEEP | PAGE_RESTART); // another game: a new seed
        ASSERT_EQ(qv_start(12345), PAGE_RUNNING);
        EXPECT_EQ(state("seed"), 12345);
    }
    // Watching: R and Y do nothing; the replay plays on.
    const std::string replay = test::read_file(test::replays_dir() + "autopilot_640x200.qvr");
    const std::string source = "replay file autopilot_640x200.qvr";
    PageRun page(query);
    ASSERT_TRUE(qv_watch(replay.data(), static_cast<int>(replay.size()), source.data(),
                         static_cast<int>(source.size())));
    ASSERT_EQ(qv_start(0), PAGE_RUNNING);
    page.run(500);
    EXPECT_EQ(key("R"), PAGE_KEEP);
    EXPECT_EQ(qv_pad(PAD_Y, 0, 1, page.t), 0);
    const long long frames = state("frames");
    page.run(500);
    EXPECT_GT(state("frames"), frames);
    EXPECT_TRUE(qv_status() & STATUS_RUNNING);
}

// The touch screen's restart button is offered only while a game played
// here is paused on a touch layout; there it is R: the same game from its
// start, frame for frame a fresh one. Anywhere else it does nothing and the
// game (or the replay) goes on.
TEST(PageInput, TheRestartButtonWhilePausedByTouchIsRAndNothingElsewhere) {
    const std::string query = "?fps=60&frames=200";
    const std::string replay = test::read_file(test::replays_dir() + "autopilot_640x200.qvr");
    const std::string source = "replay file autopilot_640x200.qvr";
    const auto pause_by_touch = [](PageRun& page) {
        qv_touch(TOUCH_PAUSE, page.t);
        qv_touch(0, page.t);
    };
    std::string fresh;
    {
        PageRun page(query);
        page.run(5000);
        fresh = qv_hook_crcs();
    }
    {
        PageRun page(query); // seed 0: the fallback of qv_start(0)
        qv_regions(390, 844, 1, 0);
        page.run(1000);
        key("ArrowLeft");
        page.run(300);
        EXPECT_FALSE(qv_status() & STATUS_RESTART) << "not while playing";
        pause_by_touch(page);
        EXPECT_EQ(qv_status() & (STATUS_PAUSED | STATUS_RESTART), STATUS_PAUSED | STATUS_RESTART);
        EXPECT_EQ(qv_touch_restart(), PAGE_RESTART);
        ASSERT_EQ(qv_start(12345), PAGE_RUNNING);
        EXPECT_EQ(state("seed"), 0);
        EXPECT_EQ(state("frames"), 0);
        EXPECT_FALSE(qv_status() & (STATUS_PAUSED | STATUS_RESTART));
        page.run(5000);
        EXPECT_TRUE(qv_hook_crcs() == fresh) << "the restarted game differs from a fresh one";
    }
    struct Case {
        const char* name;
        bool touch, paused, watching, ended;
    } refused[] = {
        {"playing", true, false, false, false},
        {"paused without touch", false, true, false, false},
        {"paused watching a replay", true, true, true, false},
        {"at the end", true, false, false, true},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        PageRun page(query);
        if (c.watching) {
            ASSERT_TRUE(qv_watch(replay.data(), static_cast<int>(replay.size()), source.data(),
                                 static_cast<int>(source.size())));
            ASSERT_EQ(qv_start(0), PAGE_RUNNING);
        }
        if (c.touch) qv_regions(390, 844, 1, 0);
        page.run(c.ended ? 5000 : 500);
        if (c.paused && c.touch) pause_by_touch(page);
        if (c.paused && !c.touch) key("p");
        EXPECT_EQ((qv_status() & STATUS_PAUSED) != 0, c.paused);
        EXPECT_FALSE(qv_status() & STATUS_RESTART);
        const long long frames = state("frames");
        EXPECT_EQ(qv_touch_restart(), 0);
        if (c.paused) key("p"); // go on
        page.run(500);
        if (!c.ended) {
            EXPECT_GT(state("frames"), frames) << "the run goes on";
        }
        EXPECT_EQ((qv_status() & STATUS_ENDED) != 0, c.ended);
    }
}

TEST(PageInput, TouchButtonsTurnWhileFiringAndAHeldOneRepeatsOnlyIntoAnEmptyQueue) {
    PageRun page("?seed=5&fps=12");
    qv_regions(390, 844, 1, 0);
    qv_touch(TOUCH_LEFT, page.t);              // a thumb on the left button
    qv_touch(TOUCH_LEFT | TOUCH_FIRE, page.t); // and the other on fire
    EXPECT_EQ(state("keysWaiting"), 2);        // the left arrow and space
    int most_waiting = 0;
    const double held_ms = 3000;
    page.run(held_ms, [&] {
        most_waiting = std::max(most_waiting, static_cast<int>(state("keysWaiting")));
    });
    const int lefts = read_keys(75), fires = read_keys(32);
    // After the first presses, at most one repeat between two frames: the
    // queue never grows, nothing is dropped.
    EXPECT_LE(most_waiting, 2);
    EXPECT_EQ(state("keysDropped"), 0);
    // Both held: the repeats take turns (a game frame reads one key).
    EXPECT_GT(lefts, 5);
    EXPECT_GT(fires, 5);
    EXPECT_LE(std::abs(lefts - fires), 2) << lefts << " lefts, " << fires << " fires";
    qv_touch(0, page.t); // let go: nothing more comes
    page.run(500);
    const long long accepted = state("keysAccepted");
    page.run(1000);
    EXPECT_EQ(state("keysAccepted"), accepted);
    EXPECT_EQ(state("keysWaiting"), 0);

    // A thumb that slides from left to right turns right at once.
    qv_touch(TOUCH_LEFT, page.t);
    qv_touch(TOUCH_LEFT | TOUCH_RIGHT, page.t);
    qv_touch(TOUCH_RIGHT, page.t);
    page.run(200);
    EXPECT_EQ(read_keys(77), 1);
    EXPECT_EQ(state("lastScan"), 77);
    qv_touch(0, page.t);
    page.run(200);
    // Pause and quit.
    qv_touch(TOUCH_PAUSE, page.t);
    EXPECT_TRUE(qv_status() & STATUS_PAUSED);
    qv_touch(0, page.t);
    qv_touch(TOUCH_FIRE, page.t); // paused: not for the game
    EXPECT_EQ(state("keysWaiting"), 0);
    qv_touch(0, page.t);
    qv_touch(TOUCH_PAUSE, page.t);
    EXPECT_FALSE(qv_status() & STATUS_PAUSED);
    qv_touch(TOUCH_QUIT, page.t);
    page.run(300);
    EXPECT_TRUE(qv_status() & STATUS_ENDED);
    EXPECT_STREQ(qv_prompt(), "Game ended with Escape. Tap here to play again.");
}

TEST(PageInput, AGamepadTurnsFiresPausesAndQuitsAsInTheWindow) {
    PageRun page("?seed=5&fps=12");
    const auto pad = [&](int held, double x = 0) { return qv_pad(held, x, 1, page.t); };
    EXPECT_EQ(pad(0), 0); // plugged in
    EXPECT_TRUE(qv_status() & STATUS_PAD);
    pad(PAD_LEFT);
    EXPECT_EQ(state("keysWaiting"), 1);
    pad(0);
    pad(PAD_A);
    page.run(500);
    EXPECT_EQ(read_keys(75), 1);
    EXPECT_EQ(read_keys(32), 1);
    pad(0);
    // The stick turns past half way and goes on turning until back inside a quarter.
    pad(0, 0.45);
    page.run(100);
    EXPECT_EQ(read_keys(77), 0);
    pad(0, 0.6);
    page.run(100);
    EXPECT_EQ(read_keys(77), 1);
    pad(0, 0.3);
    page.run(1000); // still held: it repeats
    const int rights = read_keys(77);
    EXPECT_GT(rights, 5);
    pad(0, 0.2);
    page.run(500);
    const int after = read_keys(77);
    page.run(500);
    EXPECT_EQ(read_keys(77), after);
    EXPECT_LE(after, rights + 1);
    // Start pauses and resumes; Back quits.
    pad(PAD_START);
    EXPECT_TRUE(qv_status() & STATUS_PAUSED);
    pad(0);
    pad(PAD_A);
    EXPECT_EQ(state("keysWaiting"), 0);
    pad(0);
    pad(PAD_START);
    EXPECT_FALSE(qv_status() & STATUS_PAUSED);
    pad(0);
    pad(PAD_BACK);
    page.run(300);
    EXPECT_TRUE(qv_status() & STATUS_ENDED);
    EXPECT_STREQ(qv_prompt(), "Game ended with Escape. Press A or Enter to play again.");
    EXPECT_EQ(pad(0), 0);
    EXPECT_EQ(pad(PAD_START), PAGE_RESTART);
    ASSERT_EQ(qv_start(0), PAGE_RUNNING);
    EXPECT_EQ(pad(PAD_START), 0); // still held: not a new press
    EXPECT_FALSE(qv_status() & STATUS_PAUSED);
    // Pulled out while turning: the turn stops.
    pad(PAD_RIGHT);
    EXPECT_EQ(qv_pad(PAD_RIGHT, 0, 0, page.t), 0);
    EXPECT_FALSE(qv_status() & STATUS_PAD);
    page.run(1000);
    EXPECT_LE(read_keys(77), 1);
}

bool inside(const Rect& r, Size s) {
    return r.x >= 0 && r.y >= 0 && r.x + r.w <= s.w && r.y + r.h <= s.h;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(PageRegions, OnPhonesThePictureIsAsLargeAsTheScreenAllowsBesideLargeButtons) {
    struct Case {
        Size window;
        int picture_w; // as wide as the screen (portrait), as tall (landscape)
    } cases[] = {
        {{390, 844}, 390},  {{320, 568}, 320}, {{360, 640}, 360}, {{412, 915}, 412},
        {{844, 390}, 520},  {{915, 412}, 549}, {{640, 360}, 400}, {{568, 320}, 328},
        {{1024, 768}, 784}, // a tablet: columns of buttons at their narrowest
    };
    for (const Case& c : cases) {
        const PageRegions r = page_regions(c.window, true);
        const std::string tag = std::to_string(c.window.w) + "x" + std::to_string(c.window.h);
        EXPECT_EQ(r.canvas.w, c.picture_w) << tag;
        EXPECT_EQ(r.canvas.h, c.picture_w * 3 / 4) << tag;
        const Rect buttons[] = {r.left, r.right, r.fire, r.pause, r.quit, r.restart};
        for (size_t i = 0; i < std::size(buttons); ++i) {
            EXPECT_TRUE(inside(buttons[i], c.window)) << tag << " button " << i;
            EXPECT_FALSE(overlap(buttons[i], r.canvas)) << tag << " button " << i;
            EXPECT_GE(std::min(buttons[i].w, buttons[i].h), 44) << tag << " button " << i;
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(overlap(buttons[i], buttons[j])) << tag << " " << i << " " << j;
        }
        EXPECT_GE(r.fire.w * r.fire.h, 96 * 96) << tag;
        EXPECT_FALSE(overlap(r.help, r.canvas)) << tag;
        EXPECT_TRUE(inside(r.help, c.window)) << tag;
        EXPECT_GE(r.prompt.w, 300) << tag << ": the end line fits in two lines";
    }
}

TEST(PageRegions, WithoutTouchTheCanvasFillsTheWindowAndTheControlsLineGoesBeside) {
    struct Case {
        Size window;
        int form;
        int canvas_h; // less the games button's strip where the picture would reach under it
    } cases[] = {
        {{1000, 600}, HELP_COLUMN, 600},       // bars at the sides
        {{800, 700}, HELP_LINE, 700},          // bars above and below
        {{1280, 960}, HELP_OVER_PICTURE, 920}, // exactly 4:3
    };
    for (const Case& c : cases) {
        const PageRegions r = page_regions(c.window, false);
        EXPECT_EQ(r.canvas.w, c.window.w);
        EXPECT_EQ(r.canvas.h, c.canvas_h);
        EXPECT_EQ(r.help_form, c.form) << c.window.w << "x" << c.window.h;
        EXPECT_EQ(overlap(r.help, r.picture), c.form == HELP_OVER_PICTURE);
        EXPECT_EQ(r.fire.w, 0);
        EXPECT_EQ(r.restart.w, 0);
    }
    // Over the picture only until the first key; beside it, always.
    PageRun page("?seed=5&fps=12");
    qv_regions(1280, 960, 0, 0);
    EXPECT_TRUE(qv_status() & STATUS_HELP);
    key("ArrowLeft");
    EXPECT_FALSE(qv_status() & STATUS_HELP);
    qv_regions(1000, 600, 0, 0);
    EXPECT_TRUE(qv_status() & STATUS_HELP);
}

TEST(PageWords, TheFirstOfThePlayersLanguagesThePageSpeaks) {
    struct Case {
        const char* languages;
        const char* lang;
    } cases[] = {
        {"", "en"},           {"en-US,en", "en"},    {"he-IL,en-US", "he"},
        {"iw", "he"},         {"pt-BR,de-AT", "de"}, {"FR-ca", "fr"},
        {"xx, es-419", "es"}, {"zz", "en"},
    };
    for (const Case& c : cases) {
        language(c.languages);
        EXPECT_STREQ(qv_text(static_cast<int>(PageText::lang)), c.lang) << c.languages;
    }
    language("he");
    EXPECT_STREQ(qv_text(static_cast<int>(PageText::dir)), "rtl");
    EXPECT_STREQ(qv_text(99), "");
    language("en");
    // The end line in each: the English one as it always was.
    EXPECT_EQ(page_end_line(english_words(), RunEnd::frame_limit, 300, 50, AgainBy::keys),
              "Stopped after 300 frames. Press Enter to play again.");
    EXPECT_EQ(page_end_line(english_words(), RunEnd::game_over, 0, 3348, AgainBy::touch),
              "Game over. Score: 3348. Tap here to play again.");
    EXPECT_EQ(page_end_line(page_words_for("de"), RunEnd::game_over, 0, 0, AgainBy::keys),
              "Spiel vorbei. Punkte: 0. Enter: neues Spiel.");
    for (const char* l : {"en", "he", "de", "fr", "es"}) {
        for (int t = 0; t < static_cast<int>(PageText::count); ++t)
            EXPECT_FALSE(page_text(page_words_for(l), static_cast<PageText>(t)).empty())
                << l << " " << t;
        // The panel's words: each language its own, each with the pieces its
        // English has.
        for (int t = 0; t < static_cast<int>(PanelText::count); ++t) {
            const auto which = static_cast<PanelText>(t);
            const std::string text = panel_words(page_words_for(l), which, "<1>\0<2>");
            const std::string english = panel_words(english_words(), which, "<1>\0<2>");
            EXPECT_FALSE(text.empty()) << l << " " << t;
            for (const char* piece : {"<1>", "<2>"})
                EXPECT_EQ(text.find(piece) != std::string::npos,
                          english.find(piece) != std::string::npos)
                    << l << " " << t << ": " << text;
            if (std::string_view(l) != "en") {
                EXPECT_NE(text, english) << l << " " << t;
            }
        }
    }
}

TEST(PageWords, PanelMessagesFillTheirPiecesInTheirPlaces) {
    const std::string pieces("game.qvr\0"
                             "1234",
                             13);
    EXPECT_EQ(panel_words(english_words(), PanelText::saved, pieces),
              "Saved game.qvr (1234 bytes).");
    EXPECT_EQ(panel_words(page_words_for("de"), PanelText::saved, pieces),
              "game.qvr gespeichert (1234 Bytes).");
    // A piece not given is empty; braces that are no piece stay.
    EXPECT_EQ(panel_words(english_words(), PanelText::saved, "x"), "Saved x ( bytes).");
    EXPECT_EQ(panel_words(english_words(), PanelText::source_file, "{1} {x}"),
              "replay file {1} {x}");
    EXPECT_EQ(panel_words(english_words(), PanelText::count), "");
    // The module's refusal line in the player's language.
    EXPECT_EQ(panel_words(page_words_for("fr"), PanelText::refused,
                          std::string("lien de replay") + '\0' + "il n’est pas en base64url"),
              "quilvarendos : lien de replay invalide : il n’est pas en base64url");
}

TEST(PageInput, KeysMovedInTheKeptSettingsPlayAndTheOldOnesDoNot) {
    ASSERT_FALSE(read_settings("key.left=a\nkey.right=d\nkey.pause=f5\nkey.mute=n\n") &
                 SETTINGS_BAD);
    {
        PageRun page("?seed=5&fps=12");
        EXPECT_EQ(std::string(qv_text(static_cast<int>(PageText::help_keys))),
                  "A D turn\nSpace fire\nF5 pause\nR restart\nN mute\nEsc quit");
        EXPECT_EQ(std::string(qv_text(static_cast<int>(PageText::paused_keys))),
                  "Paused - F5: go on, Esc: quit");
        page.run(200);
        key("ArrowLeft");
        key("p");
        key("m");
        EXPECT_FALSE(qv_status() & STATUS_PAUSED);
        EXPECT_EQ(qv_sound_muted(), 0);
        key("A"); // Shift or Caps Lock: the same key
        key("d");
        page.run(500);
        EXPECT_EQ(read_keys(75), 1);
        EXPECT_EQ(read_keys(77), 1);
        EXPECT_EQ(read_keys('p') + read_keys('m') + read_keys('a') + read_keys('A'), 0);
        key("n");
        EXPECT_EQ(qv_sound_muted(), 1);
        key("n");
        EXPECT_EQ(key("F5"), PAGE_KEEP);
        EXPECT_TRUE(qv_status() & STATUS_PAUSED);
        EXPECT_EQ(key("F5"), PAGE_KEEP);
        EXPECT_FALSE(qv_status() & STATUS_PAUSED);
    }
    // A conflict: refused, the defaults kept.
    EXPECT_TRUE(read_settings("key.left=a\nkey.fire=p\n") & SETTINGS_BAD);
    {
        PageRun page("?seed=5&fps=12");
        EXPECT_EQ(std::string(qv_text(static_cast<int>(PageText::help_keys))),
                  "← → turn\nSpace fire\nP pause\nR restart\nM mute\nEsc quit");
        EXPECT_EQ(key("p"), PAGE_KEEP);
        EXPECT_TRUE(qv_status() & STATUS_PAUSED);
        key("p");
    }
    read_settings("");
}

// On a Hebrew layout the letter keys type Hebrew letters: R, P and M (and a
// letter key moved in the settings) go by where they are. Ctrl+R stays the
// browser's, and the other Hebrew letters reach neither the play nor the game.
TEST(PageInput, OnAHebrewLayoutTheLetterKeysGoByWhereTheyAre) {
    ASSERT_FALSE(read_settings("key.left=a\n") & SETTINGS_BAD);
    PageRun page("?seed=5&fps=12");
    page.run(200);
    EXPECT_EQ(key_at("\u05E4", "KeyP"), PAGE_KEEP); // pe
    EXPECT_TRUE(qv_status() & STATUS_PAUSED);
    EXPECT_EQ(key_at("\u05E4", "KeyP"), PAGE_KEEP);
    EXPECT_FALSE(qv_status() & STATUS_PAUSED);
    EXPECT_EQ(key_at("\u05E6", "KeyM"), PAGE_KEEP); // tsadi
    EXPECT_EQ(qv_sound_muted(), 1);
    EXPECT_EQ(key_at("\u05E6", "KeyM"), PAGE_KEEP);
    EXPECT_EQ(key_at("\u05E9", "KeyA"), PAGE_KEEP);         // shin: left, as moved
    EXPECT_EQ(key_at("ArrowLeft", "ArrowLeft"), PAGE_KEEP); // the key it left: nothing
    EXPECT_EQ(key_at("\u05E7", "KeyE"), 0);                 // qof
    EXPECT_EQ(key("\u05E8"), 0);                            // resh from nowhere
    EXPECT_EQ(key_at("\u05E8", "KeyR", 1), 0);              // Ctrl+R
    page.run(500);
    EXPECT_EQ(read_keys(75), 1);
    EXPECT_EQ(state("keysAccepted"), 1);
    EXPECT_FALSE(qv_status() & STATUS_ENDED);
    EXPECT_EQ(key_at("\u05E8", "KeyR"), PAGE_KEEP | PAGE_RESTART);
    read_settings("");
}

// The pad's buttons go through the same bindings: the standard layout's X
// is button 2, its left shoulder button 4.
TEST(PageInput, ButtonsMovedInTheKeptSettingsPlayAndTheOldOnesDoNot) {
    constexpr int PAD_X = 1 << 2;
    constexpr int PAD_LEFT_SHOULDER = 1 << 4;
    ASSERT_FALSE(read_settings("pad.fire=x\npad.left=leftshoulder\n") & SETTINGS_BAD);
    {
        PageRun page("?seed=5&fps=12");
        const auto pad = [&](int held) { return qv_pad(held, 0, 1, page.t); };
        pad(0);
        pad(PAD_A);
        pad(0);
        pad(PAD_LEFT);
        pad(0);
        EXPECT_EQ(state("keysWaiting"), 0);
        pad(PAD_X);
        pad(0);
        pad(PAD_LEFT_SHOULDER);
        pad(0);
        page.run(500);
        EXPECT_EQ(read_keys(32), 1);
        EXPECT_EQ(read_keys(75), 1);
        // At the end the moved fire asks for another game, A does not.
        pad(PAD_BACK);
        pad(0);
        page.run(300);
        ASSERT_TRUE(qv_status() & STATUS_ENDED);
        EXPECT_EQ(pad(PAD_A), 0);
        EXPECT_EQ(pad(PAD_A | PAD_X), PAGE_RESTART);
    }
    read_settings("");
}

TEST(PageInput, TheWindowsOwnKeysStayTheGamesOnThePage) {
    // F9 and F12 are the window's clip and screenshot, not the page's.
    EXPECT_EQ(host_action_for_page_key("F9"), std::nullopt);
    EXPECT_EQ(host_action_for_page_key("P"), HostAction::toggle_pause);
    EXPECT_EQ(host_action_for_page_key("Pause"), HostAction::toggle_pause);
    EXPECT_EQ(host_action_for_page_key("m"), HostAction::mute);
    EXPECT_EQ(host_action_for_page_key("ArrowLeft"), std::nullopt);
    EXPECT_EQ(page_key_name("ArrowLeft"), "left");
    EXPECT_EQ(page_key_name(" "), "space");
    EXPECT_EQ(page_key_name("F12"), "f12");
    EXPECT_EQ(page_key_name("F13"), "");
    EXPECT_EQ(page_key_name("Shift"), "");
    // The end line names Enter as bound, in every language.
    Bindings b = default_bindings();
    ASSERT_EQ(bind_keys(b, "enter", "n"), "");
    EXPECT_EQ(page_end_line(english_words(), RunEnd::game_over, 9, 5, AgainBy::keys, b),
              "Game over. Score: 5. Press N to play again.");
    EXPECT_EQ(page_end_line(english_words(), RunEnd::game_over, 9, 5, AgainBy::keys),
              "Game over. Score: 5. Press Enter to play again.");
    EXPECT_EQ(page_end_line(page_words_for("fr"), RunEnd::escape, 9, 5, AgainBy::pad, b),
              "Partie arrêtée avec Échap. A ou N : rejouer.");
}

TEST(PageInput, TheGamepadsTextsNameItsButtonsAsBound) {
    // pad.fire=x, pad.pause=leftshoulder, pad.quit= (none); restart stays Y.
    Bindings b = default_bindings();
    ASSERT_EQ(bind_button(b, "fire", "x"), "");
    ASSERT_EQ(bind_button(b, "pause", "leftshoulder"), "");
    ASSERT_EQ(bind_button(b, "quit", ""), "");
    const struct {
        const char* lang;
        PageText text;
        const char* bound;    // with the buttons above
        const char* defaults; // with every button where it was
    } cases[] = {
        {"en", PageText::help_pad, "D-pad, stick turn\nX fire\nLB pause\nY restart\n— quit",
         "D-pad, stick turn\nA fire\nStart pause\nY restart\nBack quit"},
        {"en", PageText::paused_pad, "Paused - LB: go on, —: quit",
         "Paused - Start: go on, Back: quit"},
        {"de", PageText::paused_pad, "Pause - LB: weiter, —: Ende",
         "Pause - Start: weiter, Back: Ende"},
        {"he", PageText::help_pad,
         "כפתורי הכיוון, הסטיק: סיבוב\nX ירי\nLB השהיה\nY התחלה מחדש\n— יציאה",
         "כפתורי הכיוון, הסטיק: סיבוב\nA ירי\nStart השהיה\nY התחלה מחדש\nBack יציאה"},
    };
    for (const auto& c : cases) {
        const PageWords& w = page_words_for(c.lang);
        EXPECT_EQ(page_text_for_keys(w, c.text, b), c.bound) << c.lang;
        EXPECT_EQ(page_text_for_keys(w, c.text, default_bindings()), c.defaults) << c.lang;
    }
    EXPECT_EQ(page_end_line(english_words(), RunEnd::game_over, 9, 5, AgainBy::pad, b),
              "Game over. Score: 5. Press X or Enter to play again.");
    EXPECT_EQ(page_end_line(page_words_for("es"), RunEnd::escape, 9, 5, AgainBy::pad),
              "Partida terminada con Escape. A o Intro: otra partida.");
}

} // namespace
} // namespace qv
