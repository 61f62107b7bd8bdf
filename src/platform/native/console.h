// The program's own lines on the console. Every message is one line that
// starts "quilvarendos: "; control characters in it are shown as '?', so a
// file name or a replay line cannot move the cursor or split the message.
#pragma once

#include <string>
#include <string_view>

namespace qv {

void print_error(std::string_view message);

// Writes a line on standard output (or on standard error with `to_stderr`).
// Returns false if it could not be written (a full disk, a closed pipe).
bool print_line(std::string_view text, bool to_stderr = false);

// Makes sure descriptors 0, 1 and 2 are open (on /dev/null when they were
// closed), so no file the game opens can take their place and receive its
// messages.
void ensure_standard_descriptors();

std::string printable(std::string_view text);

} // namespace qv
