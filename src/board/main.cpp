// quilvarendos-board: the world board. Every submitted game is played again
// here with every frame checked before it ranks; the built page is served
// beside the API, so one command hosts the whole game.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/daily.h"
#include "board/help.h"
#include "board/server.h"

namespace {

// Returns the exit code for a bad command line, so that main can report and leave in one
// statement.
int usage_error(const std::string& message) {
    std::fprintf(stderr, "quilvarendos-board: %s (try --help)\n", message.c_str());
    return 2;
}

// Accepts a whole decimal number from lo to hi, both included. stol throws when there are no
// digits or the value does not fit a long, and the `used` check turns down trailing text such as
// "12x". On failure `out` keeps its old value.
bool to_int(const std::string& s, int lo, int hi, int& out) {
    try {
        size_t used = 0;
        const long v = std::stol(s, &used);
        if (used != s.size() || v < lo || v > hi) return false;
        out = static_cast<int>(v);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// Reads all options first, then makes the checks that depend on several of them, and only then
// opens the database, so a bad command line leaves no board folder behind. After that it either
// removes entries and exits or settles the secret and serves.
int main(int argc, char** argv) {
    using namespace qv::board;
    ServerConfig config;
    Rules rules;
    std::string data_dir = "board-data";
    std::string database_url;
    std::string secret_file;
    std::vector<int64_t> remove;
    bool removing = false;
    int slack_s = 30;
    bool verifiers_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the current one and moves i past it, so the loop does not read
        // a value as an option. False means that nothing follows.
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::fputs(qv::usage_text(qv::board::help_page()).c_str(), stdout);
            return 0;
        } else if (a == "--behind-proxy") {
            config.behind_proxy = true;
        } else if (a == "--remove") {
            removing = true;
            // Takes ids up to the next argument that starts with a dash: "--remove 3 7 --data d"
            // collects 3 and 7 and leaves --data for the loop.
            while (i + 1 < argc && argv[i + 1][0] != '-') {
                int id = 0;
                if (!to_int(argv[++i], 1, INT32_MAX, id))
                    return usage_error(std::string("bad entry id '") + argv[i] + "'");
                remove.push_back(id);
            }
        } else if (!value(v)) {
            // Options without a value must be tested above this branch, because value(v) has
            // already consumed an argument for those below. It is entered only when `a` is the
            // last argument; an unknown option with something after it gets as far as the final
            // else.
            return usage_error(a.rfind("--", 0) == 0 ? a + " needs a value"
                                                     : "unknown argument '" + a + "'");
        } else if (a == "--data") {
            data_dir = v;
        } else if (a == "--database") {
            database_url = v;
        } else if (a == "--page") {
            config.page_dir = v;
        } else if (a == "--secret-file") {
            secret_file = v;
        } else if (a == "--cors-origin") {
            config.cors_origin = v;
        } else if (a == "--listen") {
            // Splits at the last colon, so a host that contains colons stays whole: "[::1]:8080"
            // gives the host "[::1]" and the port 8080.
            const size_t colon = v.rfind(':');
            if (colon == std::string::npos || !to_int(v.substr(colon + 1), 0, 65535, config.port))
                return usage_error("bad --listen '" + v + "': expected HOST:PORT");
            config.host = v.substr(0, colon);
        } else if (a == "--rate-limit") {
            if (!to_int(v, 0, 1000000, config.rate_limit))
                return usage_error("bad --rate-limit '" + v + "': expected 0 or more");
        } else if (a == "--daily-slack") {
            if (!to_int(v, 0, 3600, slack_s))
                return usage_error("bad --daily-slack '" + v + "': expected 0 to 3600 seconds");
        } else if (a == "--threads") {
            if (!to_int(v, 1, 1024, config.threads))
                return usage_error("bad --threads '" + v + "': expected 1 to 1024");
        } else if (a == "--verifiers") {
            if (!to_int(v, 0, 1024, config.verifiers))
                return usage_error("bad --verifiers '" + v + "': expected 0 to 1024");
            verifiers_given = true;
        } else if (a == "--queue-workers") {
            if (!to_int(v, 0, 64, config.queue_workers))
                return usage_error("bad --queue-workers '" + v + "': expected 0 to 64");
        } else if (a == "--timeout") {
            if (!to_int(v, 1, 300, config.timeout_s))
                return usage_error("bad --timeout '" + v + "': expected 1 to 300 seconds");
            // Follows --timeout, so 10 seconds gives a deadline of 20. Without the option both
            // fields keep the defaults of ServerConfig.
            config.request_deadline_s = 2 * config.timeout_s;
        } else {
            return usage_error("unknown option '" + a + "'");
        }
    }
    if (removing && remove.empty()) return usage_error("--remove needs entry ids");
    if (!verifiers_given)
        config.verifiers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // With neither slots nor workers, Verifier::submit would answer every game with 503. The check
    // comes after the default is filled in, so only a given 0 can trigger it.
    if (config.verifiers == 0 && config.queue_workers == 0)
        return usage_error("--verifiers 0 needs --queue-workers of 1 or more");
    rules.daily_slack_ms = int64_t{slack_s} * 1000;
    std::string error;
    // Follows the request threads but stays between 2 and 16: 1 thread gives 2 connections, 64
    // threads give 16.
    const int connections = std::max(2, std::min(config.threads, 16));
    auto db = database_url.empty() ? open_sqlite(data_dir, connections, error)
                                   : open_postgres(database_url, connections, error);
    if (!db) {
        std::fprintf(stderr, "quilvarendos-board: %s\n", error.c_str());
        return 1;
    }
    try {
        // The store works on *db, which is declared outside this block and therefore outlives it.
        Store store(*db);
        // Comes before the removal as well, so --remove on a new database reports the entries as
        // not there instead of failing on a table that does not exist.
        store.create_tables();
        if (removing) {
            int missing = 0;
            for (int64_t id : remove) {
                const bool gone = store.remove(id);
                std::printf("%s entry %lld\n", gone ? "removed" : "no", static_cast<long long>(id));
                // Counts the ids that were not found. The loop goes on past them, so the others
                // are still removed, and the exit code is 1 if even one was missing.
                missing += !gone;
            }
            return missing ? 1 : 0;
        }
        std::string given;
        if (!secret_file.empty()) {
            std::ifstream in(secret_file);
            std::ostringstream text;
            text << in.rdbuf();
            given = text.str();
            // Editors usually end a file with a newline. Left in, it would become part of the key
            // and count towards the 16 characters.
            while (!given.empty() && (given.back() == '\n' || given.back() == '\r'))
                given.pop_back();
            // A file that could not be opened leaves `in` failed; an empty one is caught by its
            // length.
            if (!in || given.size() < 16)
                return usage_error("--secret-file " + secret_file +
                                   " must hold a secret of at least 16 characters");
        }
        // Has to be settled before serving, since the daily challenge is keyed with it. Another
        // secret gives the same day another seed and perhaps another mode, so attempts issued
        // under the old one would no longer match.
        rules.secret = store.secret(given);
        return serve(store, rules, config);
    } catch (const DbError& e) {
        std::fprintf(stderr, "quilvarendos-board: %s\n", e.what());
        return 1;
    }
}
