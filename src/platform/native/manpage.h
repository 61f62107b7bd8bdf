// The manual page, made from the help that --help shows (driver/help.h):
// roff with the man macros, one section per help section.
#pragma once

#include <string>
#include <string_view>

#include "driver/help.h"

namespace qv {

// `page` as a manual page of `section` ("6": games) for `version`: NAME,
// SYNOPSIS, then each help section under its man_name.
std::string manual_page(const HelpPage& page, std::string_view section, std::string_view version);

// Text as roff reads it on a text line: backslashes kept, a leading '.' or
// '\'' not taken for a request, and every dash a minus sign (options, '-' for
// standard output, file names) but the hyphen of a compound word
// ("ring-shaped"). Words starting with '-' are options: in bold, every
// dash in them a minus sign.
std::string roff_text(std::string_view text);

// A build tool's main, `make_manpage OUT SECTION`: writes `page` as the
// manual page of SECTION to OUT (removed again if it cannot be written
// whole). Exits 0, 1 (not written) or 2 (bad arguments).
int write_manual_page_main(int argc, char** argv, const HelpPage& page);

} // namespace qv
