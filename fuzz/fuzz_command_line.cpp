// Any argument list (arguments split at NUL bytes) is either refused with a
// one-line message or gives options within their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/options.h"
#include "fuzz_support.h"

using qv::fuzz::broken;

// Builds an argument list from the raw bytes, parses it once and tests the outcome; broken()
// aborts, so a normal return means that no check failed or the input was skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One empty argument exists from the start, so back() is valid at the first byte; "S", NUL,
    // NUL gives "S" and two empty arguments.
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    if (args.size() > 64) return 0; // a command line, not a file
    const qv::ParseResult r = qv::parse_command_line(args);
    if (!r.ok) {
        if (r.error.empty()) broken("refused without a message");
        if (r.error.find('\n') != std::string::npos || r.error.find('\r') != std::string::npos)
            broken("message spans lines: " + r.error);
        return 0;
    }
    const qv::Options& o = r.options;
    if (!qv::is_supported_mode(o.mode)) broken("an unsupported mode was accepted");
    // An unset scale passes; only a given one must lie in 1 to 16.
    if (o.scale && (*o.scale < 1 || *o.scale > 16)) broken("scale out of range");
    if (o.fps < 0 || o.fps > 1000) broken("frame rate out of range");
    if (o.keys_file && o.keys_script) broken("both a key file and a key script");
    if (o.keys_file && o.keys_file->empty()) broken("an empty key file name");
    // args[0] is the first real argument, as no program name is put before it.
    if (!args.empty() && args[0] == "S" && !o.autopilot)
        broken("a first S did not start the autopilot");
    return 0;
}
