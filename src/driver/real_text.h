// Reals as text: the shortest text that reads back as the same double, in
// std::to_chars's form (fixed or scientific, whichever is shorter; fixed on
// a tie), as the trace writes them.
#pragma once

#include <string>

namespace qv {

void append_real(std::string& out, double v);

// The same through snprintf and strtod, for a standard library without
// std::to_chars for doubles (the WebAssembly build's); append_real uses it
// there. Gives to_chars's text for every double.
void append_real_portable(std::string& out, double v);

} // namespace qv
