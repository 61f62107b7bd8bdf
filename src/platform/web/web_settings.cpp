// The page's settings: the kept text read and written whole, and the
// section's changes carried out here, so that the sound's box and M are
// one path (the play's mute) and the palette repaints the whole picture.
#include "platform/web/web_settings.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "driver/settings.h"
#include "platform/web/settings_words.h"
#include "platform/web/web_page.h"

namespace qv {

void page_settings_opened(Page& p) {
    p.palette = p.opts.palette.value_or(p.settings.palette);
}

void page_choose_palette(Page& p, PaletteName palette) {
    p.palette = palette;
    p.settings.palette = palette;
    p.repaint_all = true;
}

} // namespace qv

using namespace qv;

namespace {
int32_t setting_numbers[SETTING_NUMBERS];
std::string settings_out;
} // namespace

extern "C" {

// Reads the settings kept in local storage (`length` bytes), before the
// page opens. Returns SETTINGS_BAD when they could not be read (then every
// setting is the default).
int qv_settings_read(const char* text, int length) {
    Page& p = the_page();
    const SettingsRead r = parse_settings(view_of(text, length));
    p.settings = r.settings;
    p.play.muted = r.settings.muted;
    p.bindings = r.settings.bindings;
    return r.problem.empty() ? 0 : SETTINGS_BAD;
}

// The settings as they are now (the SETTING_ places).
const int32_t* qv_settings() {
    const Page& p = the_page();
    const auto* at = std::find(std::begin(ALL_PALETTES), std::end(ALL_PALETTES), p.palette);
    setting_numbers[SETTING_MUTED] = p.play.muted ? 1 : 0;
    setting_numbers[SETTING_VOLUME] = p.settings.volume;
    setting_numbers[SETTING_PALETTE] = static_cast<int32_t>(at - std::begin(ALL_PALETTES));
    return setting_numbers;
}

// The section's sound box: the sound off (1) or on (0), as M does it.
void qv_set_muted(int muted) {
    Page& p = the_page();
    if (p.play.muted != (muted != 0)) play_act(p.play, p.driver, HostAction::mute);
}

// The section's volume, 0..MAX_VOLUME (clamped).
void qv_set_volume(int volume) {
    the_page().settings.volume = std::clamp(volume, 0, MAX_VOLUME);
}

// The section's palette, by its place in ALL_PALETTES (one out of range does
// nothing). Returns PAGE_DRAW when there is a picture to paint: all of it.
int qv_set_palette(int which) {
    Page& p = the_page();
    if (which < 0 || which >= static_cast<int>(std::size(ALL_PALETTES))) return 0;
    page_choose_palette(p, ALL_PALETTES[which]);
    return page_take_changes(p) ? PAGE_DRAW : 0;
}

// The settings text to keep: the sound as it is now, the volume, the palette
// last chosen here (not one the URL showed), the keys.
const char* qv_settings_text() {
    Page& p = the_page();
    Settings s = p.settings;
    s.muted = p.play.muted;
    settings_out = settings_text(s);
    return settings_out.c_str();
}

// A text of the settings section in the player's language (SettingsText).
const char* qv_settings_words(int which) {
    if (which < 0 || which >= static_cast<int>(SettingsText::count)) return hand_over({});
    return hand_over(
        std::string(settings_words(page_words(the_page()), static_cast<SettingsText>(which))));
}

} // extern "C"
