// The screen modes the device can drive, and reading one from "WxH" text.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// A screen mode this device can drive.
struct Mode {
    int width = 0;
    int height = 0;
};

// The modes we support, lowest first. The game's 16-bit arithmetic holds for
// exactly these screens; anything else is refused.
constexpr Mode SUPPORTED_MODES[] = {{640, 200}, {640, 350}, {640, 480},
                                    {720, 348}, {800, 600}, {1024, 768}};
constexpr Mode DEFAULT_MODE = {640, 480};

bool is_supported_mode(Mode m);
// Parses "WxH" into a supported mode; on failure returns false and fills `error`.
bool parse_mode(std::string_view text, Mode& out, std::string& error);
// "WxH".
std::string mode_text(Mode m);

} // namespace qv
