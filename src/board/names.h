// Players' names on the board: 1 to 16 printable characters once in Unicode
// normal form C, with no control, format (bidi overrides among them) or
// unassigned characters, and not only spaces. Checked with ICU.
#pragma once

#include <string>

namespace qv::board {

constexpr int MAX_NAME_CHARS = 16;

// The name as kept (NFC), or "" with `error` saying why it is refused.
std::string checked_name(const std::string& utf8, std::string& error);

} // namespace qv::board
