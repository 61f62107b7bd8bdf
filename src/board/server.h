// The board's HTTP side (cpp-httplib): the API under /api/v1/, the built page
// at / (its board.json answered by the board), the limits every request meets.
#pragma once

#include <optional>
#include <string>

#include "board/games.h"
#include "board/store.h"

namespace qv::board {

// Beside the page's index.html: the page asks it at load whether a board
// serves it. The page's build ships one saying {"board":false}; the board
// answers it itself (with or without --page) with {"board":true}.
constexpr const char* BOARD_PROBE_PATH = "/board.json";

struct ServerConfig {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::optional<std::string> page_dir;
    int rate_limit = 30;                    // submissions a minute per address; 0: none
    int threads = 64;                       // request workers
    int verifiers = 1;                      // games proved at once before they queue
    int queue_workers = 2;                  // threads taking queued games
    int timeout_s = 5;                      // each read and write of a request
    int request_deadline_s = 10;            // a whole request body
    bool behind_proxy = false;              // the client's address is the proxy's X-Real-IP
    std::optional<std::string> cors_origin; // allowed beside the same origin
};

// Serves until SIGINT or SIGTERM; prints "listening on http://HOST:PORT"
// once ready. Returns the process's exit code.
int serve(Store& store, const Rules& rules, const ServerConfig& config);

} // namespace qv::board
