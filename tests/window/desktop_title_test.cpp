// The window's title: what a player reads there at each point of a game.
#include <gtest/gtest.h>

#include "driver/settings.h"
#include "platform/desktop/title.h"

namespace qv {
namespace {

// Whole titles are compared, so the order of the parts, the separators and the key names are all
// fixed by this table.
TEST(DesktopTitle, SaysWhatThePlayerNeedsNow) {
    struct Case {
        TitleFacts facts;
        const char* title;
    };
    // The defaults leave score, watching and frame out of the cases where they play no part.
    const auto facts = [](PlayStage s, bool controls, int fps, int32_t score = 0,
                          bool watching = false, uint64_t frame = 0) {
        TitleFacts f;
        f.state = s;
        f.show_controls = controls;
        f.fps = fps;
        f.score = score;
        f.watching = watching;
        f.frame = frame;
        return f;
    };
    using S = PlayStage;
    // Rates 8, 12 and 20 have names, 0 has its own wording and others such as 37 are shown as a
    // number. show_controls shortens only the playing title here: the paused and ended cases list
    // their keys with it off. The last two cases differ only in watching, which removes the
    // restart and board keys.
    const Case cases[] = {
        {facts(S::playing, true, 12),
         "QUILVARENDOS - normal speed - Left/Right: turn, Space: fire, P: pause, R: restart, "
         "M: mute, Ctrl+S: speed, Escape: quit"},
        {facts(S::playing, false, 12), "QUILVARENDOS - normal speed"},
        {facts(S::playing, false, 8), "QUILVARENDOS - slow speed"},
        {facts(S::playing, false, 20), "QUILVARENDOS - fast speed"},
        {facts(S::playing, false, 37), "QUILVARENDOS - 37 frames a second"},
        {facts(S::playing, false, 0), "QUILVARENDOS - frames back to back"},
        {facts(S::watching, true, 60), "QUILVARENDOS - watching a replay - P: pause, Escape: stop"},
        {facts(S::paused, true, 12), "QUILVARENDOS - paused - P: go on, R: restart, Escape: quit"},
        {facts(S::paused, false, 12, 0, true), "QUILVARENDOS - paused - P: go on, Escape: stop"},
        {facts(S::game_over, false, 12, 3348),
         "QUILVARENDOS - game over, score 3348 - Enter: play again, R: restart, B: send to the "
         "board, Escape: quit"},
        {facts(S::replay_finished, false, 60, 90, true),
         "QUILVARENDOS - replay finished, score 90 - Enter: watch again, Escape: quit"},
        {facts(S::stopped, false, 60, 20, false, 30),
         "QUILVARENDOS - stopped at frame 30, score 20 - R: restart, B: send to the board, "
         "Escape: quit"},
        {facts(S::stopped, false, 60, 20, true, 30),
         "QUILVARENDOS - stopped at frame 30, score 20 - Escape: quit"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window_title(c.facts), c.title);
}

TEST(DesktopTitle, ShowsTheKeysAsBound) {
    Settings s;
    // Space is the default key for fire, and key.enter takes it one line before key.fire moves to
    // W. The text must still be accepted, so a clash that a later line resolves is no problem.
    ASSERT_EQ(parse_settings("key.left=a\nkey.right=d\nkey.pause=f5\nkey.quit=q\nkey.mute=ctrl+m\n"
                             "key.enter=space\nkey.fire=w\n")
                  .problem,
              "");
    s = parse_settings("key.left=a\nkey.right=d\nkey.pause=f5\nkey.quit=q\nkey.mute=ctrl+m\n"
                       "key.enter=space\nkey.fire=w\n")
            .settings;
    TitleFacts f;
    // The facts hold only a pointer, so s must outlive f. The table above leaves keys unset and
    // gets the default names.
    f.keys = &s.bindings;
    f.state = PlayStage::playing;
    // Restart and speed are not in the settings text, so they keep their default keys beside the
    // moved ones.
    EXPECT_EQ(window_title(f), "QUILVARENDOS - normal speed - A/D: turn, W: fire, F5: pause, R: "
                               "restart, Ctrl+M: mute, Ctrl+S: speed, Q: quit");
    f.state = PlayStage::game_over;
    f.score = 7;
    EXPECT_EQ(window_title(f),
              "QUILVARENDOS - game over, score 7 - Space: play again, R: restart, B: send to the "
              "board, Q: quit");
    f.state = PlayStage::paused;
    // The score of 7 is still set, but a paused title does not show it.
    EXPECT_EQ(window_title(f), "QUILVARENDOS - paused - F5: go on, R: restart, Q: quit");
}

TEST(DesktopTitle, TheBoardsWordFollowsTheEndOnly) {
    TitleFacts f;
    // The board's text is appended as it stands after the key list, behind one more separator.
    f.board = "entry 4 on http://127.0.0.1:8080: score 40, 640x480 normal, rank 1";
    f.state = PlayStage::game_over;
    f.score = 40;
    EXPECT_EQ(window_title(f), "QUILVARENDOS - game over, score 40 - Enter: play again, R: "
                               "restart, B: send to the board, Escape: quit - entry 4 on "
                               "http://127.0.0.1:8080: score 40, 640x480 normal, rank 1");
    // The next game's title is the game's again.
    f.state = PlayStage::playing;
    // The board's text is still set at this point, so it is the stage alone that keeps it out of
    // the title. Turning the controls off just leaves a short title to compare.
    f.show_controls = false;
    EXPECT_EQ(window_title(f), "QUILVARENDOS - normal speed");
}

} // namespace
} // namespace qv
