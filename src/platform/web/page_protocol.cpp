/*
 * Keeps one constant table of group, name and number, and turns it into JavaScript source that
 * defines the frozen object window.QV. The numbers come from the constants and enums of the
 * module's headers, so a changed constant reaches the scripts once the text is written out again.
 * Small casting helpers turn the text enums into ints for the table. One function hands out the
 * table itself; the other walks it from top to bottom and starts a new inner object whenever the
 * group changes, so the rows of one group must stand together.
 */
#include "platform/web/page_protocol.h"

#include <iterator>

#include "driver/sound_synth.h"

#include "platform/web/board_words.h"
#include "platform/web/page_input.h"
#include "platform/web/page_regions.h"
#include "platform/web/page_words.h"
#include "platform/web/panel_words.h"
#include "platform/web/settings_words.h"
#include "platform/web/viewer_words.h"
#include "platform/web/web_board.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_page.h"
#include "platform/web/web_settings.h"
#include "platform/web/web_sound.h"
#include "platform/web/web_viewer.h"

namespace qv {

namespace {

// Takes PageText alone, so a row that passes an enumerator of another text enum does not compile,
// where a bare static_cast<int> would accept it. The group string beside the number is not checked
// against the enum, so TEXT rows have to be paired with this helper by hand.
constexpr int text_number(PageText t) {
    // The number is the enumerator's value, which is its place in the enum unless set explicitly.
    // A new enumerator in the middle shifts the later ones, and a script text written before that
    // would ask for the wrong texts.
    return static_cast<int>(t);
}

// PanelText and BoardText share enumerator names: both have refused, for WORDS and for BOARD.
// Passing BoardText::refused here is a compile error instead of a wrong message on the page.
constexpr int words_number(PanelText t) {
    return static_cast<int>(t);
}

// BOARD numbers count within BoardText, so the same number can stand for another text in TEXT or
// WORDS. A number is good only with the list its group belongs to.
constexpr int board_number(BoardText t) {
    return static_cast<int>(t);
}

// Grouped as the scripts read them; names in the scripts' spelling.
constexpr ProtocolNumber NUMBERS[] = {
    // What the module's calls return (web_page.h).
    {"PAGE", "running", PAGE_RUNNING},
    {"PAGE", "draw", PAGE_DRAW},
    {"PAGE", "ended", PAGE_ENDED},
    {"PAGE", "keep", PAGE_KEEP},
    {"PAGE", "restart", PAGE_RESTART},
    {"PAGE", "submit", PAGE_SUBMIT},
    {"PAGE", "viewer", PAGE_VIEWER},
    {"PAGE", "back", PAGE_BACK},
    // Attract mode's animation frames (web_attract.h).
    {"ATTRACT", "draw", PAGE_DRAW},
    {"ATTRACT", "wait", ATTRACT_WAIT},
    {"ATTRACT", "showing", ATTRACT_SHOWING},
    // The replay viewer (web_viewer.h): what its calls return, its controls
    // by number (ViewerAction) and its texts (ViewerText).
    {"VIEWER", "draw", VIEWER_DRAW},
    {"VIEWER", "running", VIEWER_RUNNING},
    {"VIEWER_ACTION", "playPause", static_cast<int>(ViewerAction::play_pause)},
    {"VIEWER_ACTION", "frameBack", static_cast<int>(ViewerAction::frame_back)},
    {"VIEWER_ACTION", "frameForward", static_cast<int>(ViewerAction::frame_forward)},
    {"VIEWER_ACTION", "jumpBack", static_cast<int>(ViewerAction::jump_back)},
    {"VIEWER_ACTION", "jumpForward", static_cast<int>(ViewerAction::jump_forward)},
    {"VIEWER_ACTION", "slower", static_cast<int>(ViewerAction::slower)},
    {"VIEWER_ACTION", "faster", static_cast<int>(ViewerAction::faster)},
    {"VIEWER_ACTION", "toStart", static_cast<int>(ViewerAction::to_start)},
    {"VIEWER_ACTION", "toEnd", static_cast<int>(ViewerAction::to_end)},
    {"VIEWER_TEXT", "timeline", static_cast<int>(ViewerText::timeline)},
    {"VIEWER_TEXT", "frame", static_cast<int>(ViewerText::frame)},
    // A rectangle's numbers, from its place in an array (page_regions.h).
    {"RECT", "x", RECT_X},
    {"RECT", "y", RECT_Y},
    {"RECT", "w", RECT_W},
    {"RECT", "h", RECT_H},
    {"RECT", "size", RECT_NUMBERS},
    {"SIZE", "w", SIZE_W},
    {"SIZE", "h", SIZE_H},
    // What to paint: places in qv_view's array (web_page.h).
    {"VIEW", "screen", VIEW_SCREEN},
    {"VIEW", "enlarged", VIEW_ENLARGED},
    {"VIEW", "steps", VIEW_STEPS},
    {"VIEW", "clear", VIEW_CLEAR},
    {"VIEW", "picture", VIEW_PICTURE},
    {"VIEW", "bands", VIEW_BANDS},
    {"VIEW", "band", VIEW_BAND},
    {"VIEW", "bandSize", VIEW_BAND_SIZE},
    {"VIEW", "changed", BAND_CHANGED},
    {"VIEW", "nearest", BAND_NEAREST},
    {"VIEW", "clip", BAND_CLIP},
    {"VIEW", "size", VIEW_SIZE},
    // Where everything goes: places in qv_regions' array (page_regions.h).
    {"REGION", "canvas", REGION_CANVAS},
    {"REGION", "picture", REGION_PICTURE},
    {"REGION", "help", REGION_HELP},
    {"REGION", "helpForm", REGION_HELP_FORM},
    {"REGION", "left", REGION_LEFT},
    {"REGION", "right", REGION_RIGHT},
    {"REGION", "fire", REGION_FIRE},
    {"REGION", "pause", REGION_PAUSE},
    {"REGION", "quit", REGION_QUIT},
    {"REGION", "prompt", REGION_PROMPT},
    {"REGION", "touch", REGION_TOUCH},
    {"REGION", "games", REGION_GAMES},
    {"REGION", "restart", REGION_RESTART},
    {"REGION", "size", REGION_SIZE},
    // How the controls line is laid out: the style sheet's class names.
    {"HELP_FORM", "column", HELP_COLUMN},
    {"HELP_FORM", "line", HELP_LINE},
    {"HELP_FORM", "over", HELP_OVER_PICTURE},
    // The touch buttons held (page_input.h), named as the page's controls.
    {"TOUCH", "left", TOUCH_LEFT},
    {"TOUCH", "right", TOUCH_RIGHT},
    {"TOUCH", "fire", TOUCH_FIRE},
    {"TOUCH", "pause", TOUCH_PAUSE},
    {"TOUCH", "quit", TOUCH_QUIT},
    // A gamepad's buttons held: the standard layout's first `buttons`, one
    // bit each by its index.
    {"PAD", "buttons", PAD_BUTTONS},
    // What the page shows besides the picture (qv_status).
    // The sounds' cues and the settings (web_sound.h).
    {"SOUND", "event", CUE_EVENT},
    {"SOUND", "frame", CUE_FRAME},
    {"SOUND", "award", CUE_AWARD},
    {"SOUND", "size", CUE_NUMBERS},
    // The settings (web_settings.h): what reading the kept ones returns, the
    // places in qv_settings' array, the volume's top, the palettes and the
    // settings section's texts by number (qv_settings_words, settings_words.h).
    {"SETTINGS", "bad", SETTINGS_BAD},
    {"SETTINGS", "muted", SETTING_MUTED},
    {"SETTINGS", "volume", SETTING_VOLUME},
    {"SETTINGS", "palette", SETTING_PALETTE},
    {"SETTINGS", "size", SETTING_NUMBERS},
    {"SETTINGS", "maxVolume", MAX_VOLUME},
    {"SETTINGS", "palettes", static_cast<int>(std::size(ALL_PALETTES))},
    {"SETTINGS_TEXT", "title", static_cast<int>(SettingsText::title)},
    {"SETTINGS_TEXT", "soundOff", static_cast<int>(SettingsText::sound_off)},
    {"SETTINGS_TEXT", "volume", static_cast<int>(SettingsText::volume)},
    {"SETTINGS_TEXT", "palette", static_cast<int>(SettingsText::palette)},
    {"SETTINGS_TEXT", "paletteFirst", static_cast<int>(SettingsText::palette_first)},
    {"SETTINGS_TEXT", "keys", static_cast<int>(SettingsText::keys)},
    {"SETTINGS_TEXT", "change", static_cast<int>(SettingsText::change)},
    {"SETTINGS_TEXT", "defaultKeys", static_cast<int>(SettingsText::default_keys)},
    // The keys group (web_keys.h): its rows, what qv_keys_text tells of one,
    // what a key pressed for it came to (qv_bind_key).
    {"KEYS", "rows", static_cast<int>(PAGE_KEY_ROWS.size())},
    {"KEYS", "label", KEYS_LABEL},
    {"KEYS", "shown", KEYS_SHOWN},
    {"KEYS", "waiting", KEYS_WAITING},
    {"KEYS", "pad", KEYS_PAD},
    {"KEYS", "stillWaiting", KEY_WAITING},
    {"KEYS", "bound", KEY_BOUND},
    {"KEYS", "refused", KEY_REFUSED},
    {"KEYS", "cancelled", KEY_CANCELLED},
    {"KEYS", "passed", KEY_PASSED},
    {"STATUS", "running", STATUS_RUNNING},
    {"STATUS", "ended", STATUS_ENDED},
    {"STATUS", "paused", STATUS_PAUSED},
    {"STATUS", "help", STATUS_HELP},
    {"STATUS", "touch", STATUS_TOUCH},
    {"STATUS", "pad", STATUS_PAD},
    {"STATUS", "restart", STATUS_RESTART},
    // The texts by number (qv_text, page_words.h).
    {"TEXT", "helpKeys", text_number(PageText::help_keys)},
    {"TEXT", "helpTouch", text_number(PageText::help_touch)},
    {"TEXT", "helpPad", text_number(PageText::help_pad)},
    {"TEXT", "pausedKeys", text_number(PageText::paused_keys)},
    {"TEXT", "pausedTouch", text_number(PageText::paused_touch)},
    {"TEXT", "pausedPad", text_number(PageText::paused_pad)},
    {"TEXT", "fire", text_number(PageText::fire)},
    {"TEXT", "pause", text_number(PageText::pause)},
    {"TEXT", "quit", text_number(PageText::quit)},
    {"TEXT", "left", text_number(PageText::turn_left)},
    {"TEXT", "right", text_number(PageText::turn_right)},
    {"TEXT", "restart", text_number(PageText::restart)},
    {"TEXT", "lang", text_number(PageText::lang)},
    {"TEXT", "dir", text_number(PageText::dir)},
    // The panel's texts and messages by number (qv_words, panel_words.h).
    {"WORDS", "games", words_number(PanelText::games_button)},
    {"WORDS", "gamesTitle", words_number(PanelText::games_title)},
    {"WORDS", "thisGame", words_number(PanelText::this_game)},
    {"WORDS", "save", words_number(PanelText::save)},
    {"WORDS", "copyLink", words_number(PanelText::copy_link)},
    {"WORDS", "openReplay", words_number(PanelText::open_replay)},
    {"WORDS", "dropHint", words_number(PanelText::drop_hint)},
    {"WORDS", "bestGames", words_number(PanelText::best_games)},
    {"WORDS", "linkLabel", words_number(PanelText::link_label)},
    {"WORDS", "closeHint", words_number(PanelText::close_hint)},
    {"WORDS", "watch", words_number(PanelText::watch)},
    {"WORDS", "noGamesKept", words_number(PanelText::no_games_kept)},
    {"WORDS", "checkingGames", words_number(PanelText::checking_games)},
    {"WORDS", "nothingToSave", words_number(PanelText::nothing_to_save)},
    {"WORDS", "saved", words_number(PanelText::saved)},
    {"WORDS", "nothingToShare", words_number(PanelText::nothing_to_share)},
    {"WORDS", "noLinks", words_number(PanelText::no_links)},
    {"WORDS", "linkCopied", words_number(PanelText::link_copied)},
    {"WORDS", "copyBelow", words_number(PanelText::copy_below)},
    {"WORDS", "linkFailed", words_number(PanelText::link_failed)},
    {"WORDS", "bestUnreadable", words_number(PanelText::best_unreadable)},
    {"WORDS", "bestDamaged", words_number(PanelText::best_damaged)},
    {"WORDS", "noStorage", words_number(PanelText::no_storage)},
    {"WORDS", "storageFull", words_number(PanelText::storage_full)},
    {"WORDS", "keptYours", words_number(PanelText::kept_yours)},
    {"WORDS", "keptAutopilot", words_number(PanelText::kept_autopilot)},
    {"WORDS", "sourceFile", words_number(PanelText::source_file)},
    {"WORDS", "sourceLink", words_number(PanelText::source_link)},
    {"WORDS", "sourceKept", words_number(PanelText::source_kept)},
    {"WORDS", "refused", words_number(PanelText::refused)},
    {"WORDS", "tooLarge", words_number(PanelText::too_large)},
    {"WORDS", "cannotRead", words_number(PanelText::cannot_read)},
    {"WORDS", "linkDamaged", words_number(PanelText::link_damaged)},
    {"WORDS", "unpacksTooMuch", words_number(PanelText::unpacks_too_much)},
    {"WORDS", "cannotUnpack", words_number(PanelText::cannot_unpack)},
    {"WORDS", "notBase64", words_number(PanelText::not_base64)},
    {"WORDS", "replayOutOfSync", words_number(PanelText::replay_out_of_sync)},
    {"WORDS", "replayInSync", words_number(PanelText::replay_in_sync)},
    {"WORDS", "replayNoEndLine", words_number(PanelText::replay_no_end_line)},
    {"WORDS", "replayStoppedAfter", words_number(PanelText::replay_stopped_after)},
    {"WORDS", "replayStopped", words_number(PanelText::replay_stopped)},
    {"WORDS", "pressEnterToPlay", words_number(PanelText::press_enter_to_play)},
    {"WORDS", "linkTooLong", words_number(PanelText::link_too_long)},
    {"WORDS", "bestDropped", words_number(PanelText::best_dropped)},
    {"WORDS", "keptContended", words_number(PanelText::kept_contended)},
    {"WORDS", "challenge", words_number(PanelText::challenge)},
    {"WORDS", "sourceChallenge", words_number(PanelText::source_challenge)},
    {"WORDS", "raceLinkBack", words_number(PanelText::race_link_back)},
    // The world board section's bounds (web_board.h).
    {"BOARD_LIMITS", "mostWaiting", BOARD_MOST_WAITING},
    {"BOARD_LIMITS", "answerMs", BOARD_ANSWER_MS},
    {"BOARD_LIMITS", "jobAsks", BOARD_JOB_ASKS},
    // The world board section's texts by number (qv_board_words, board_words.h).
    {"BOARD", "title", board_number(BoardText::title)},
    {"BOARD", "nameLabel", board_number(BoardText::name_label)},
    {"BOARD", "send", board_number(BoardText::send)},
    {"BOARD", "allTime", board_number(BoardText::all_time)},
    {"BOARD", "today", board_number(BoardText::today)},
    {"BOARD", "playDaily", board_number(BoardText::play_daily)},
    {"BOARD", "heading", board_number(BoardText::heading)},
    {"BOARD", "entry", board_number(BoardText::entry)},
    {"BOARD", "empty", board_number(BoardText::empty)},
    {"BOARD", "asking", board_number(BoardText::asking)},
    {"BOARD", "unreachable", board_number(BoardText::unreachable)},
    {"BOARD", "keptForLater", board_number(BoardText::kept_for_later)},
    {"BOARD", "notNow", board_number(BoardText::not_now)},
    {"BOARD", "sent", board_number(BoardText::sent)},
    {"BOARD", "sentAgain", board_number(BoardText::sent_again)},
    {"BOARD", "notRanked", board_number(BoardText::not_ranked)},
    {"BOARD", "refused", board_number(BoardText::refused)},
    {"BOARD", "checking", board_number(BoardText::checking)},
    {"BOARD", "nameNeeded", board_number(BoardText::name_needed)},
    {"BOARD", "nothingToSend", board_number(BoardText::nothing_to_send)},
    {"BOARD", "pending", board_number(BoardText::pending)},
    {"BOARD", "sendPending", board_number(BoardText::send_pending)},
    {"BOARD", "dailyInfo", board_number(BoardText::daily_info)},
    {"BOARD", "dailyStarted", board_number(BoardText::daily_started)},
    {"BOARD", "sourceBoard", board_number(BoardText::source_board)},
    {"BOARD", "sending", board_number(BoardText::sending)},
    {"BOARD", "modeLabel", board_number(BoardText::mode_label)},
    {"BOARD", "speedLabel", board_number(BoardText::speed_label)},
};

} // namespace

// The span points into the table without copying it. The table has static storage and its names
// are string literals, so the span and the views in it stay valid for the whole run.
std::span<const ProtocolNumber> page_protocol() {
    // Some groups are meant to be added together. REGION gives where a rectangle starts in the
    // array put_regions fills, and RECT the offsets put_rect uses from there, so the canvas's
    // width is at REGION.canvas + RECT.w. REGION.helpForm and REGION.touch are places of single
    // numbers and take no RECT offset.
    return NUMBERS;
}

// Builds the text in one pass, remembering the name of the open group. The TOUCH rows become
// TOUCH: Object.freeze({ left: 1, right: 2, fire: 4, pause: 8, quit: 16 }) and the single PAD row
// becomes PAD: Object.freeze({ buttons: 17 }). Groups and names are written without quotes or
// escaping, so each has to be a valid JavaScript property name.
std::string page_protocol_js() {
    // 'use strict' counts as a directive only ahead of the first statement; comments before it do
    // not matter. Object.freeze is shallow, so the outer freeze protects the group properties but
    // not the numbers inside them, and each group gets a freeze of its own below.
    std::string out = "// Written by build.sh from the module's headers (page_protocol.cpp): the\n"
                      "// numbers the page's scripts share with the module. Not to be edited.\n"
                      "'use strict';\n\n"
                      "window.QV = Object.freeze({";
    // Empty means that no group is open yet. A first row with an empty group name would match this
    // value and be written without a heading, so group names must not be empty.
    std::string_view group;
    // Names have to be unique within a group: in a JavaScript object literal a later property
    // replaces an earlier one of the same name.
    for (const ProtocolNumber& n : NUMBERS) {
        // Compares with the row just before, not with all the groups seen. If another group split
        // a group's rows, its heading would be written twice, and the second object would replace
        // the first, losing the first part's numbers. The comparison is by contents, so separate
        // literals with the same letters are one group.
        if (n.group != group) {
            // Closes the group before this one. The first row, PAGE running, finds none open and
            // skips this; at TOUCH left, HELP_FORM is still open and is closed here.
            if (!group.empty()) out += " }),";
            group = n.group;
            out += "\n    ";
            out += group;
            out += ": Object.freeze({ ";
        } else {
            // The comma goes before a further row, not after each one, so the loop need not know
            // whether another follows: TOUCH right adds a comma and right: 2 after left: 1.
            out += ", ";
        }
        out += n.name;
        out += ": ";
        // An int comes out as plain decimal digits, with a minus sign if negative, which
        // JavaScript reads as the same number. Bits are written as their values, so STATUS_RESTART
        // gives 64.
        out += std::to_string(n.value);
    }
    // The loop closes a group when the next one starts, so the last, BOARD, is closed here, and
    // then the outer object and its freeze call. JavaScript allows the comma left before the outer
    // brace, so the last group can end like the others.
    out += " }),\n});\n";
    return out;
}

} // namespace qv
