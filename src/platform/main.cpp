// quilvarendos: parses the command line and hands over to a front end.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cli.h"
#include "platform/desktop/desktop.h"
#include "platform/headless.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const qv::ParseResult parsed = qv::parse_command_line(args);
    if (!parsed.ok) {
        std::fprintf(stderr, "quilvarendos: %s (try --help)\n", parsed.error.c_str());
        // Exit code 2 marks a bad command line, apart from the 1 that run_headless gives when a
        // session fails to start or close.
        return 2;
    }
    const qv::Options& opts = parsed.options;
    // Help and version are answered before a front end starts; given both, help wins.
    if (opts.help) {
        std::fputs(qv::usage_text().c_str(), stdout);
        return 0;
    }
    if (opts.version) {
        std::fputs(qv::version_text().c_str(), stdout);
        return 0;
    }
    if (opts.headless) return qv::run_headless(opts);
    return qv::run_desktop(opts);
}
