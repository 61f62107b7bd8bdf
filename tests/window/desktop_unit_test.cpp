// The window's pure pieces: key mapping, picture placement and scaling,
// window size, frame schedule, screenshot names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver/pacing.h"
#include "driver/view.h"
#include "platform/desktop/keymap.h"
#include "platform/desktop/snapshot.h"

namespace qv {
namespace {

// --- keys ------------------------------------------------------------------------------------

enum class KeyKind { none, plain, extended };

struct KeyCase {
    SDL_Keycode key;
    uint16_t mods;
    KeyKind kind;
    uint8_t code;
};

TEST(DesktopKeys, KeyPressesBecomeTheCharacterStream) {
    const KeyCase cases[] = {
        {SDLK_ESCAPE, KMOD_NONE, KeyKind::plain, 27},
        {SDLK_SPACE, KMOD_NONE, KeyKind::plain, 32},
        {SDLK_RETURN, KMOD_NONE, KeyKind::plain, 13},
        {SDLK_KP_ENTER, KMOD_NONE, KeyKind::plain, 13},
        {SDLK_BACKSPACE, KMOD_NONE, KeyKind::plain, 8},
        {SDLK_TAB, KMOD_NONE, KeyKind::plain, 9},
        {SDLK_UP, KMOD_NONE, KeyKind::extended, 72},
        {SDLK_LEFT, KMOD_NONE, KeyKind::extended, 75},
        {SDLK_RIGHT, KMOD_NONE, KeyKind::extended, 77},
        {SDLK_DOWN, KMOD_NONE, KeyKind::extended, 80},
        {SDLK_HOME, KMOD_NONE, KeyKind::extended, 71},
        {SDLK_END, KMOD_NONE, KeyKind::extended, 79},
        {SDLK_PAGEUP, KMOD_NONE, KeyKind::extended, 73},
        {SDLK_PAGEDOWN, KMOD_NONE, KeyKind::extended, 81},
        {SDLK_INSERT, KMOD_NONE, KeyKind::extended, 82},
        {SDLK_DELETE, KMOD_NONE, KeyKind::extended, 83},
        {SDLK_F1, KMOD_NONE, KeyKind::extended, 59},
        {SDLK_F5, KMOD_NONE, KeyKind::extended, 63},
        {SDLK_F10, KMOD_NONE, KeyKind::extended, 68},
        {SDLK_F9, KMOD_NONE, KeyKind::none, 0}, // the window's: a clip
        // Modifiers do not change what these keys send.
        {SDLK_LEFT, KMOD_LSHIFT, KeyKind::extended, 75},
        {SDLK_SPACE, KMOD_CTRL, KeyKind::plain, 32},
        // The keypad navigates while Num Lock is off...
        {SDLK_KP_8, KMOD_NONE, KeyKind::extended, 72},
        {SDLK_KP_4, KMOD_NONE, KeyKind::extended, 75},
        {SDLK_KP_6, KMOD_NONE, KeyKind::extended, 77},
        {SDLK_KP_2, KMOD_NONE, KeyKind::extended, 80},
        {SDLK_KP_7, KMOD_NONE, KeyKind::extended, 71},
        {SDLK_KP_1, KMOD_NONE, KeyKind::extended, 79},
        {SDLK_KP_9, KMOD_NONE, KeyKind::extended, 73},
        {SDLK_KP_3, KMOD_NONE, KeyKind::extended, 81},
        {SDLK_KP_0, KMOD_NONE, KeyKind::extended, 82},
        {SDLK_KP_PERIOD, KMOD_NONE, KeyKind::extended, 83},
        // ...and types digits (as text) while it is on.
        {SDLK_KP_8, KMOD_NUM, KeyKind::none, 0},
        // Printable keys arrive as text, not as key presses.
        {SDLK_a, KMOD_NONE, KeyKind::none, 0},
        {SDLK_1, KMOD_LSHIFT, KeyKind::none, 0},
        // The window's own keys and keys the PC keyboard had no code for.
        {SDLK_F11, KMOD_NONE, KeyKind::none, 0},
        {SDLK_F12, KMOD_NONE, KeyKind::none, 0},
        {SDLK_LSHIFT, KMOD_LSHIFT, KeyKind::none, 0},
    };
    for (const KeyCase& c : cases) {
        const std::optional<Keystroke> k = game_key_for_keydown(c.key, c.mods);
        const KeyKind kind = !k ? KeyKind::none : k->extended ? KeyKind::extended : KeyKind::plain;
        EXPECT_EQ(kind, c.kind) << "key " << c.key << " mods " << c.mods;
        if (k && c.kind != KeyKind::none) {
            EXPECT_EQ(k->code, c.code) << "key " << c.key;
        }
    }
}

SDL_Keysym keysym(SDL_Keycode key, uint16_t mods) {
    SDL_Keysym k{};
    k.sym = key;
    k.mod = mods;
    return k;
}

TEST(DesktopKeys, WindowKeysAreKeptFromTheGame) {
    struct Case {
        SDL_Keycode key;
        uint16_t mods;
        std::optional<HostAction> action;
    };
    const Case cases[] = {
        {SDLK_F11, KMOD_NONE, HostAction::fullscreen},
        {SDLK_RETURN, KMOD_LALT, HostAction::fullscreen},
        {SDLK_RETURN, KMOD_RALT, HostAction::fullscreen},
        {SDLK_KP_ENTER, KMOD_LALT, HostAction::fullscreen},
        {SDLK_F12, KMOD_NONE, HostAction::screenshot},
        {SDLK_RETURN, KMOD_NONE, std::nullopt},
        {SDLK_RETURN, KMOD_CTRL, std::nullopt},
        {SDLK_F10, KMOD_NONE, std::nullopt},
        {SDLK_F9, KMOD_NONE, HostAction::save_clip},
        {SDLK_ESCAPE, KMOD_NONE, std::nullopt},
        {SDLK_p, KMOD_NONE, HostAction::toggle_pause},
        {SDLK_p, KMOD_LSHIFT, HostAction::toggle_pause},
        {SDLK_p, KMOD_CAPS, HostAction::toggle_pause},
        {SDLK_PAUSE, KMOD_NONE, HostAction::toggle_pause},
        {SDLK_p, KMOD_LCTRL, std::nullopt},
        {SDLK_p, KMOD_RALT, std::nullopt}, // AltGr may type something else
        {SDLK_s, KMOD_LCTRL, HostAction::next_speed},
        {SDLK_s, KMOD_RCTRL | KMOD_SHIFT, HostAction::next_speed},
        {SDLK_s, KMOD_NONE, std::nullopt}, // the game's 's'
        {SDLK_s, KMOD_LCTRL | KMOD_LALT, std::nullopt},
        {SDLK_r, KMOD_NONE, HostAction::restart},
        {SDLK_r, KMOD_LSHIFT, HostAction::restart},
        {SDLK_r, KMOD_LCTRL, std::nullopt},
        {SDLK_m, KMOD_NONE, HostAction::mute},
        {SDLK_m, KMOD_LSHIFT, HostAction::mute},
        {SDLK_m, KMOD_LCTRL, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host_action_for_key(keysym(c.key, c.mods)), c.action)
            << "key " << c.key << " mods " << c.mods;
}

// On a Hebrew or Russian layout the letter keys type letters SDL has no key
// of its own for: they go by the US letter where they are (R restarts,
// Ctrl+S is the pace), with the same modifiers as on a Latin layout. On
// AZERTY a binding to a still means the key that types a.
TEST(DesktopKeys, LettersOfOtherLayoutsGoByTheirPlace) {
    Bindings azerty = default_bindings();
    ASSERT_EQ(bind_keys(azerty, "restart", "a"), "");
    ASSERT_EQ(bind_keys(azerty, "mute", "2"), "");
    struct Case {
        const Bindings& bindings;
        SDL_Keycode key; // what the layout types
        SDL_Scancode place;
        uint16_t mods;
        std::optional<Control> control;
    };
    const Bindings& d = default_bindings();
    const Case cases[] = {
        {d, 0x5E8, SDL_SCANCODE_R, KMOD_NONE, Control::restart}, // resh
        {d, 0x5E8, SDL_SCANCODE_R, KMOD_LSHIFT, Control::restart},
        {d, 0x5E8, SDL_SCANCODE_R, KMOD_LCTRL, std::nullopt},
        {d, 0x5D3, SDL_SCANCODE_S, KMOD_LCTRL, Control::speed}, // dalet
        {d, 0x5D3, SDL_SCANCODE_S, KMOD_NONE, std::nullopt},
        {d, 0x5E4, SDL_SCANCODE_P, KMOD_NONE, Control::pause},   // pe
        {d, 0x43A, SDL_SCANCODE_R, KMOD_NONE, Control::restart}, // Cyrillic ka
        {d, 0x44C, SDL_SCANCODE_M, KMOD_NONE, Control::mute},    // Cyrillic soft sign
        {d, SDLK_r, SDL_SCANCODE_R, KMOD_NONE, Control::restart},
        {d, SDLK_q, SDL_SCANCODE_R, KMOD_NONE, std::nullopt}, // a Latin letter keeps its name
        {azerty, SDLK_a, SDL_SCANCODE_Q, KMOD_NONE, Control::restart},
        {azerty, SDLK_q, SDL_SCANCODE_A, KMOD_NONE, std::nullopt},
        {azerty, 0xE9, SDL_SCANCODE_2, KMOD_NONE, Control::mute}, // e acute
        {azerty, '&', SDL_SCANCODE_1, KMOD_NONE, std::nullopt},
        {d, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, Control::left},
        {d, 0x5E8, SDL_SCANCODE_UNKNOWN, KMOD_NONE, std::nullopt},
    };
    for (const Case& c : cases) {
        SDL_Keysym k = keysym(c.key, c.mods);
        k.scancode = c.place;
        EXPECT_EQ(binding_for_key(c.bindings, k).control, c.control)
            << "key " << c.key << " at " << c.place << " mods " << c.mods;
    }
}

std::vector<int> text_chars(const std::string& utf8, int capacity = 32) {
    std::vector<uint8_t> out(static_cast<size_t>(capacity), 0xEE);
    const int n = game_chars_for_text(utf8, out.data(), capacity);
    return std::vector<int>(out.begin(), out.begin() + n);
}

TEST(DesktopKeys, TextBecomesCharacters) {
    struct Case {
        const char* text;
        std::vector<int> chars;
    };
    const Case cases[] = {
        {"a", {'a'}},
        {"A", {'A'}},
        {"!~", {'!', '~'}},
        {" ", {}},            // space comes from its key press
        {"\x7f", {}},         // DEL is not printable
        {"\xd7\x90", {0x80}}, // alef
        {"\xd7\x9a", {0x8A}}, // final kaf
        {"\xd7\xaa", {0x9A}}, // tav
        {"\xd7\x8f", {}},     // just before alef
        {"\xd7\xab", {}},     // just after tav
        {"\xc3\xa9x", {'x'}}, // e acute is skipped whole
        {"\xe2\x82\xac"
         "b",
         {'b'}}, // so is the euro sign
        {"\xf0\x9f\x98\x80"
         "c",
         {'c'}},      // and an emoji
        {"\xd7", {}}, // a torn sequence
    };
    for (const Case& c : cases)
        EXPECT_EQ(text_chars(c.text), c.chars) << c.text;
}

TEST(DesktopKeys, TextNeverWritesPastTheBuffer) {
    EXPECT_EQ(text_chars("abcdef", 3), (std::vector<int>{'a', 'b', 'c'}));
}

// --- picture ---------------------------------------------------------------------------------

TEST(DesktopView, PictureIsTheLargestCentred4x3Rectangle) {
    struct Case {
        Size output;
        Rect pic;
    };
    const Case cases[] = {
        {{640, 480}, {0, 0, 640, 480}},
        {{1280, 960}, {0, 0, 1280, 960}},
        {{1000, 600}, {100, 0, 800, 600}}, // wide: bars left and right
        {{640, 560}, {0, 40, 640, 480}},   // tall: bars above and below
        {{1920, 1080}, {240, 0, 1440, 1080}},
        {{641, 480}, {0, 0, 640, 480}}, // odd spare column goes right
        {{643, 481}, {1, 0, 641, 481}},
        {{3, 2}, {0, 0, 2, 2}},
        {{0, 480}, {0, 0, 0, 0}},
        {{640, -1}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Rect r = picture_rect(c.output);
        EXPECT_EQ(r.x, c.pic.x) << c.output.w << "x" << c.output.h;
        EXPECT_EQ(r.y, c.pic.y) << c.output.w << "x" << c.output.h;
        EXPECT_EQ(r.w, c.pic.w) << c.output.w << "x" << c.output.h;
        EXPECT_EQ(r.h, c.pic.h) << c.output.w << "x" << c.output.h;
    }
}

TEST(DesktopView, PrescaleIsTheSmallestWholeFactorCoveringThePicture) {
    struct Case {
        Size screen, picture, factors;
    };
    const Case cases[] = {
        {{640, 480}, {640, 480}, {1, 1}},
        {{640, 480}, {1280, 960}, {2, 2}},
        {{640, 480}, {1281, 961}, {3, 3}},
        {{640, 200}, {640, 480}, {1, 3}}, // rows 2.4 high: 3 each, then filtered down
        {{640, 200}, {800, 600}, {2, 3}},
        {{640, 350}, {1440, 1080}, {3, 4}},
        {{720, 348}, {640, 480}, {1, 2}},
        {{1024, 768}, {640, 480}, {1, 1}}, // never below 1: filtered down
        {{0, 0}, {640, 480}, {1, 1}},
    };
    for (const Case& c : cases) {
        const Size f = prescale_factors(c.screen, c.picture);
        EXPECT_EQ(f.w, c.factors.w) << c.screen.w << "x" << c.screen.h << " -> " << c.picture.w;
        EXPECT_EQ(f.h, c.factors.h) << c.screen.w << "x" << c.screen.h << " -> " << c.picture.h;
    }
}

TEST(DesktopView, DefaultWindowIsTheLargestMultipleThatFitsComfortably) {
    struct Case {
        Size desktop;
        int scale;
    };
    const Case cases[] = {
        {{1024, 600}, 1},                     // too small for even one: still 1
        {{1366, 738}, 1},  {{1280, 1024}, 1}, // 1280 columns leave no room for a frame
        {{1312, 1024}, 2}, {{1920, 1040}, 2},
        {{1920, 1000}, 1}, // 960 rows and a title bar do not fit in 1000
        {{2560, 1400}, 2}, {{3840, 2120}, 4},
        {{0, 0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(default_window_scale(c.desktop), c.scale) << c.desktop.w << "x" << c.desktop.h;
    EXPECT_EQ(window_size_for_scale(3).w, 1920);
    EXPECT_EQ(window_size_for_scale(3).h, 1440);
    EXPECT_EQ(window_size_for_scale(0).w, 640);
}

TEST(DesktopView, AskedScaleShrinksToWhatTheDisplayShows) {
    struct Case {
        int scale;
        Size desktop;
        int fits;
    };
    const Case cases[] = {
        {16, {1280, 1024}, 2}, // 10240x7680 asked: 1280x960 is the most that shows
        {2, {1280, 1024}, 2},  {2, {1279, 1024}, 1}, {3, {1920, 1440}, 3}, {3, {1920, 1439}, 2},
        {4, {3840, 2160}, 4},  {16, {640, 480}, 1},  {16, {320, 200}, 1}, // never below 1
        {5, {0, 0}, 5},                                                   // unknown: as asked
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitting_window_scale(c.scale, c.desktop), c.fits)
            << c.scale << " on " << c.desktop.w << "x" << c.desktop.h;
}

// --- pacing ----------------------------------------------------------------------------------

TEST(DesktopPacing, DeadlinesFollowTheRateWithoutDrift) {
    // 60 fps on a 1 MHz counter: 16666.67 ticks a frame, so rounding each
    // period would lose 40 ticks a second.
    FrameClock c = make_frame_clock(1000000, 60, 5000);
    EXPECT_EQ(next_deadline(c), 5000u);
    for (int i = 0; i < 60; ++i) {
        const FrameDecision d = frame_decision(c, next_deadline(c));
        ASSERT_TRUE(d.run) << i;
    }
    EXPECT_EQ(next_deadline(c), 1005000u);
    EXPECT_TRUE(frame_decision(c, 1005000).run);
    EXPECT_EQ(next_deadline(c), 1005000u + 16666u);
}

TEST(DesktopPacing, EarlyAsksWaitForTheDeadline) {
    FrameClock c = make_frame_clock(1000, 50, 0);
    ASSERT_TRUE(frame_decision(c, 0).run);
    const FrameDecision d = frame_decision(c, 15);
    EXPECT_FALSE(d.run);
    EXPECT_EQ(d.wait_ticks, 5u);
    EXPECT_EQ(next_deadline(c), 20u); // asking did not use the frame up
    EXPECT_TRUE(frame_decision(c, 20).run);
}

TEST(DesktopPacing, SmallDelaysCatchUpLargeOnesResetTheSchedule) {
    struct Case {
        uint64_t late_ticks;
        uint64_t next_after; // deadline after running the late frame
    };
    // 100 fps on a 1 kHz counter: a frame every 10 ticks; frame 1 due at 10.
    const Case cases[] = {
        {0, 20},  // on time
        {25, 20}, // behind by less than the limit: the next frame is due at once
        {40, 20}, // exactly at the limit: still catching up
        {41, 61}, // too far behind: a new schedule starts now
        {500, 520},
    };
    for (const Case& k : cases) {
        FrameClock c = make_frame_clock(1000, 100, 0);
        ASSERT_TRUE(frame_decision(c, 0).run);
        EXPECT_TRUE(frame_decision(c, 10 + k.late_ticks).run) << k.late_ticks;
        EXPECT_EQ(next_deadline(c), k.next_after) << k.late_ticks;
    }
}

TEST(DesktopPacing, ZeroFpsRunsBackToBack) {
    FrameClock c = make_frame_clock(1000, 0, 100);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(frame_decision(c, 100).run);
}

TEST(DesktopPacing, ResetStartsANewScheduleNow) {
    FrameClock c = make_frame_clock(1000, 100, 0);
    for (uint64_t t = 0; t < 50; t += 10)
        ASSERT_TRUE(frame_decision(c, t).run);
    reset_frame_clock(c, 1234);
    EXPECT_FALSE(frame_decision(c, 1233).run);
    EXPECT_TRUE(frame_decision(c, 1234).run);
    EXPECT_EQ(next_deadline(c), 1244u);
}

TEST(DesktopPacing, VsyncOnlyWithARefreshRateFastEnough) {
    struct Case {
        int refresh_hz, fps;
        bool vsync;
    };
    const Case cases[] = {
        {0, 60, false},                  // a virtual X server reports none
        {60, 60, true},  {59, 60, true}, // 59.94 Hz panels report 59
        {58, 60, false},                 // two frames a second short: too slow
        {50, 60, false},                 // vsync would slow the game down
        {144, 60, true}, {60, 0, false}, // back to back: nothing to wait for
    };
    for (const Case& c : cases)
        EXPECT_EQ(want_vsync(c.refresh_hz, c.fps), c.vsync) << c.refresh_hz << " Hz " << c.fps;
}

// --- screenshots -----------------------------------------------------------------------------

TEST(DesktopSnapshot, NamesCarryTheTimeAndANumberWhenTaken) {
    std::tm t{};
    t.tm_year = 2025 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 9;
    t.tm_hour = 7;
    t.tm_min = 5;
    t.tm_sec = 3;
    EXPECT_EQ(snapshot_file_name(t, 0), "quilvarendos-20250309-070503.png");
    EXPECT_EQ(snapshot_file_name(t, 1), "quilvarendos-20250309-070503-2.png");
    EXPECT_EQ(snapshot_file_name(t, 9), "quilvarendos-20250309-070503-10.png");
}

} // namespace
} // namespace qv
