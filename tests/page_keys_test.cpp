// The keys group of the page's settings section: a key pressed for a row
// binds it as a settings line would, refused with the settings file's rule
// (a key another control has, a key with Ctrl or Alt), plays at once, shows
// in the controls line, is kept in the settings text, and the default keys
// come back with the sound and the palette kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "driver/bindings.h"
#include "driver/settings.h"
#include "page_support.h"
#include "platform/web/page_words.h"
#include "platform/web/web_exports.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_page.h"

namespace qv {
namespace {

using test::read_keys;
using test::read_settings;
using test::start_page;

int row_of(Control c) {
    return static_cast<int>(std::find(PAGE_KEY_ROWS.begin(), PAGE_KEY_ROWS.end(), c) -
                            PAGE_KEY_ROWS.begin());
}

// `key` (and where it is, KeyboardEvent.code) pressed while the row of `c` waits.
int press_for(Control c, const std::string& key, const std::string& code = {}, int modifiers = 0) {
    const std::string both = key + std::string(1, '\0') + code;
    return qv_bind_key(row_of(c), both.data(), static_cast<int>(both.size()), modifiers);
}

std::string shown(Control c) {
    return qv_keys_text(row_of(c), KEYS_SHOWN);
}

void language(const std::string& l) {
    qv_language(l.data(), static_cast<int>(l.size()));
}

struct PageKeysGroup : ::testing::Test {
    void SetUp() override {
        language("en");
        read_settings("");
        start_page("?seed=3&fps=60");
    }
    void TearDown() override {
        language("en");
        read_settings("");
        start_page("?seed=1&frames=0");
    }
};

TEST_F(PageKeysGroup, AKeyPressedForARowBindsItOrIsRefusedAsTheSettingsFileWould) {
    struct Case {
        const char* what;
        Control control;
        const char *key, *code;
        int modifiers;
        int result;
        const char* said;
        const char* keys_after; // the control's keys in the settings text, "" unchanged
    } cases[] = {
        {"a letter", Control::fire, "f", "KeyF", 0, KEY_BOUND, "Fire: F.", "f"},
        {"in capitals", Control::fire, "F", "KeyF", 0, KEY_BOUND, "Fire: F.", "f"},
        {"a named key", Control::mute, "F5", "F5", 0, KEY_BOUND, "Mute: F5.", "f5"},
        {"a key of its own, alone now", Control::pause, "Pause", "Pause", 0, KEY_BOUND,
         "Pause: Pause.", "pause"},
        {"where a US R is, on a Hebrew layout", Control::left, "ר", "KeyR", 0, KEY_REFUSED,
         "R is already the key for Restart: nothing changed.", ""},
        {"another control's", Control::fire, "m", "KeyM", 0, KEY_REFUSED,
         "M is already the key for Mute: nothing changed.", ""},
        {"a window action's", Control::fire, "F12", "F12", 0, KEY_REFUSED,
         "F12 is already the key for Screenshot: nothing changed.", ""},
        {"with Ctrl", Control::fire, "s", "KeyS", 1, KEY_REFUSED,
         "Keys with Ctrl or Alt belong to the browser: nothing changed.", ""},
        {"Escape", Control::fire, "Escape", "Escape", 0, KEY_CANCELLED, "Nothing changed.", ""},
        {"Tab, the keyboard's way on", Control::fire, "Tab", "Tab", 0, KEY_PASSED,
         "Nothing changed.", ""},
        {"Shift alone", Control::fire, "Shift", "ShiftLeft", 0, KEY_WAITING, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qv_default_keys();
        const Bindings before = the_page().bindings;
        EXPECT_EQ(press_for(c.control, c.key, c.code, c.modifiers), c.result);
        if (c.result != KEY_WAITING) {
            EXPECT_EQ(std::string(qv_keys_said()), c.said);
        }
        const std::string kept = qv_settings_text();
        const std::string line = "key." + std::string(control_name(c.control)) + "=";
        if (*c.keys_after == '\0') {
            EXPECT_EQ(the_page().bindings, before);
            EXPECT_EQ(kept.find(line), std::string::npos) << kept;
        } else {
            EXPECT_NE(kept.find(line + c.keys_after + "\n"), std::string::npos) << kept;
        }
        // What is kept reads back as it is now, with no conflict.
        const SettingsRead again = parse_settings(kept);
        EXPECT_EQ(again.problem, "");
        EXPECT_EQ(again.settings.bindings, the_page().bindings);
    }
}

TEST_F(PageKeysGroup, AGamepadButtonPressedForARowBindsItOrIsRefused) {
    struct Case {
        const char* what;
        Control control;
        int index; // the standard layout's
        int result;
        const char* said;
        const char* pad_after; // the pad line kept, "" none
    } cases[] = {
        {"X", Control::fire, 2, KEY_BOUND, "Fire: gamepad X.", "pad.fire=x"},
        {"a shoulder", Control::mute, 5, KEY_BOUND, "Mute: gamepad RB.", "pad.mute=rightshoulder"},
        {"its own", Control::fire, 0, KEY_BOUND, "Fire: gamepad A.", ""},
        {"another control's", Control::fire, 9, KEY_REFUSED,
         "The gamepad's Start is already the button for Pause: nothing changed.", ""},
        {"a trigger, without a name", Control::fire, 6, KEY_WAITING, "", ""},
        {"out of the layout", Control::fire, 40, KEY_WAITING, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qv_default_keys();
        EXPECT_EQ(qv_bind_button(row_of(c.control), c.index), c.result);
        if (c.result != KEY_WAITING) {
            EXPECT_EQ(std::string(qv_keys_said()), c.said);
        }
        const std::string kept = qv_settings_text();
        if (*c.pad_after == '\0') {
            EXPECT_EQ(kept.find("pad."), std::string::npos) << kept;
        } else {
            EXPECT_NE(kept.find(std::string(c.pad_after) + "\n"), std::string::npos) << kept;
        }
        EXPECT_EQ(parse_settings(kept).settings.bindings, the_page().bindings);
    }
    // The row shows it; the default keys give the buttons back too.
    ASSERT_EQ(qv_bind_button(row_of(Control::fire), 2), KEY_BOUND);
    EXPECT_EQ(std::string(qv_keys_text(row_of(Control::fire), KEYS_PAD)), "gamepad X");
    EXPECT_EQ(std::string(qv_keys_text(row_of(Control::mute), KEYS_PAD)), "");
    qv_default_keys();
    EXPECT_EQ(std::string(qv_keys_text(row_of(Control::fire), KEYS_PAD)), "gamepad A");
    EXPECT_EQ(the_page().bindings, default_bindings());
}

TEST_F(PageKeysGroup, TheRefusalIsTheSettingsFilesConflict) {
    Bindings b = default_bindings();
    const Rebound r = rebind_key(b, Control::fire, "r");
    EXPECT_EQ(r.holder, Control::restart);
    EXPECT_EQ(b, default_bindings());
    const SettingsRead read = parse_settings("key.fire=r\n");
    EXPECT_NE(read.problem.find(r.problem), std::string::npos)
        << read.problem << " / " << r.problem;
    EXPECT_EQ(rebind_key(b, Control::fire, "nokey").problem, "bad key 'nokey' for fire");
    const Rebound button = rebind_button(b, Control::fire, "start");
    EXPECT_EQ(button.holder, Control::pause);
    EXPECT_NE(parse_settings("pad.fire=start\n").problem.find(button.problem), std::string::npos)
        << button.problem;
}

TEST_F(PageKeysGroup, AKeyBoundPlaysAtOnceShowsEverywhereAndIsKeptUntilTheDefaults) {
    ASSERT_EQ(read_settings("muted=1\nvolume=30\npalette=tritanopia\n"), 0);
    start_page("?seed=3&fps=60");
    ASSERT_EQ(press_for(Control::fire, "f", "KeyF"), KEY_BOUND);
    EXPECT_EQ(shown(Control::fire), "F");
    EXPECT_NE(std::string(qv_text(static_cast<int>(PageText::help_keys))).find("F fire"),
              std::string::npos);
    // F fires, Space (fire's key by default) does nothing.
    qv_key("f\0KeyF", 6, 0);
    qv_key(" \0Space", 7, 0);
    for (double t = 0; t < 200; t += 1000.0 / 60)
        qv_frame(t, 1);
    EXPECT_EQ(read_keys(32), 1) << qv_hook_key_log();
    // A reload reads the kept text: the same keys, the rest as it was.
    const std::string kept = qv_settings_text();
    ASSERT_EQ(read_settings(kept), 0);
    start_page("?seed=3&fps=60");
    EXPECT_EQ(shown(Control::fire), "F");
    language("de");
    EXPECT_EQ(std::string(qv_keys_text(row_of(Control::fire), KEYS_LABEL)), "Feuer");
    EXPECT_EQ(shown(Control::left), "←");
    EXPECT_EQ(shown(Control::pause), "P, Pause");
    qv_default_keys();
    EXPECT_EQ(std::string(qv_keys_said()), "Tasten und Knöpfe sind wieder wie am Anfang.");
    EXPECT_EQ(shown(Control::fire), "Leertaste");
    EXPECT_EQ(the_page().bindings, default_bindings());
    const SettingsRead after = parse_settings(qv_settings_text());
    EXPECT_EQ(after.settings.bindings, default_bindings());
    EXPECT_TRUE(after.settings.muted);
    EXPECT_EQ(after.settings.volume, 30);
    EXPECT_EQ(after.settings.palette, PaletteName::tritanopia);
}

TEST_F(PageKeysGroup, EveryRowHasItsWordsInEveryLanguage) {
    for (const char* lang : {"en", "he", "de", "fr", "es"}) {
        language(lang);
        for (int row = 0; row < static_cast<int>(PAGE_KEY_ROWS.size()); ++row)
            for (const int which : {KEYS_LABEL, KEYS_SHOWN, KEYS_WAITING})
                EXPECT_NE(std::string(qv_keys_text(row, which)), "") << lang << " " << row;
        const std::string waiting = qv_keys_text(row_of(Control::fire), KEYS_WAITING);
        EXPECT_EQ(waiting.find('{'), std::string::npos) << waiting;
    }
    EXPECT_EQ(std::string(qv_keys_text(static_cast<int>(PAGE_KEY_ROWS.size()), KEYS_LABEL)), "");
}

} // namespace
} // namespace qv
