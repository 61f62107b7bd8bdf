// The player's settings on the page: the sound and the palette, kept in
// local storage as the window's settings text (driver/settings.h), changed
// by the settings section of the page's panel. The numbers the page's
// script shares with web_settings.cpp (QV.SETTINGS in quilvarendos-protocol.js).
#pragma once

#include "driver/palettes.h"

namespace qv {

struct Page;

// What qv_settings_read returns: the kept text was bad, the defaults hold.
constexpr int SETTINGS_BAD = 1;

// The places in qv_settings' array: the sound as it is now (M or the
// section's box), the volume 0..MAX_VOLUME and the palette shown, as its
// place in ALL_PALETTES.
constexpr int SETTING_MUTED = 0;
constexpr int SETTING_VOLUME = 1;
constexpr int SETTING_PALETTE = 2;
constexpr int SETTING_NUMBERS = 3;

// The page opened with the URL's options read: the palette shown is the
// URL's (for this visit) or the kept one.
void page_settings_opened(Page& p);

// The player chose `palette` in the section: it is shown at once (the
// whole picture is repainted) and kept.
void page_choose_palette(Page& p, PaletteName palette);

} // namespace qv
