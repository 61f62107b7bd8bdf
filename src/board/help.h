// The board server's help: the text --help shows, turned into its manual
// page at build time, as the game's is (driver/help.h).
#pragma once

#include "driver/help.h"

namespace qv::board {

const HelpPage& help_page();

} // namespace qv::board
