// The player's settings the hosts remember between games (the window in a
// file under $XDG_CONFIG_HOME/quilvarendos/, the page in local storage), as
// text of "name=value" lines. Pure: the hosts read and write the text.
#pragma once

#include <string>
#include <string_view>

#include "driver/bindings.h"
#include "driver/palettes.h"
#include "driver/sound_synth.h"

namespace qv {

struct Settings {
    bool muted = false;
    int volume = DEFAULT_VOLUME;              // 0..MAX_VOLUME
    PaletteName palette = PaletteName::exact; // the colours the game is shown in
    Bindings bindings = default_bindings();
};

struct SettingsRead {
    Settings settings;   // the defaults when `problem` is set
    std::string problem; // "" or what is wrong, one line ("line 2: ...")
};

// Reads settings text: "muted=0|1", "volume=0..100" and "palette=NAME"
// (palettes.h) lines, "key.CONTROL=KEY[,KEY]" and "pad.CONTROL=BUTTON" lines
// (bindings.h), blank lines and "#" comments. A key or button bound to two controls is a problem.
// Anything else is a problem, and then every setting is the default (a file half understood is not
// half applied).
SettingsRead parse_settings(std::string_view text);

std::string settings_text(const Settings& s);

} // namespace qv
