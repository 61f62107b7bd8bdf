// quilvarendos: parses the command line, hands over to a front end, and
// prints what came of it. The only place that decides the exit code.
#include <string>
#include <vector>

#include "driver/help.h"
#include "driver/options.h"
#include "platform/desktop/desktop.h"
#include "platform/native/best_store.h"
#include "platform/native/console.h"
#include "platform/native/headless.h"
#include "platform/native/settings_file.h"
#include "platform/native/signals.h"
#include "platform/native/submit.h"

// Handles each kind of request in a fixed order and returns from the first that applies. A parse
// error ends the run, while warnings are printed and the run goes on. Help or version, the score
// list and a submission each return before the stop signals are installed, so only a game run gets
// them. The chosen front end hands back an Outcome, whose graphics error, error list and summary
// are printed in that order.
int main(int argc, char** argv) {
    qv::ensure_standard_descriptors();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const qv::ParseResult parsed = qv::parse_command_line(args);
    if (!parsed.ok) {
        qv::print_error(parsed.error + " (try --help)");
        return qv::EXIT_USAGE;
    }
    for (const std::string& w : parsed.warnings)
        qv::print_error(w);
    const qv::Options& opts = parsed.options;
    if (opts.help || opts.version) {
        std::string text = opts.help ? qv::usage_text() : qv::version_text();
        if (opts.help) text += qv::moved_keys_help();
        // The last character is cut off before printing. On an empty text size() - 1 wraps to the
        // largest size_t, which substr clamps, so the call stays valid.
        return qv::print_line(text.substr(0, text.size() - 1)) ? qv::EXIT_OK : qv::EXIT_FAILED;
    }
    if (opts.scores) {
        std::vector<qv::StoredGame> games;
        std::string error;
        if (!qv::read_best_games(qv::best_games_dir(), games, error)) {
            qv::print_error(error);
            return qv::EXIT_FAILED;
        }
        const std::string text = qv::format_best_games(games);
        return qv::print_line(text.substr(0, text.size() - 1)) ? qv::EXIT_OK : qv::EXIT_FAILED;
    }
    if (opts.submit_path) return qv::submit_to_board(opts);
    qv::install_stop_signals();
    const qv::Outcome out = opts.headless ? qv::run_headless(opts) : qv::run_desktop(opts);
    if (!out.graphics_error.empty()) qv::print_line(qv::printable(out.graphics_error), true);
    for (const std::string& e : out.errors)
        qv::print_error(e);
    int code = out.exit_code;
    if (!out.summary.empty() && !qv::print_line(out.summary, out.summary_on_stderr)) {
        qv::print_error("cannot write the summary line");
        // Only a success is turned into a failure: a code that already tells of another problem is
        // kept.
        if (code == qv::EXIT_OK) code = qv::EXIT_FAILED;
    }
    return code;
}
