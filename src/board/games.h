// What the board answers to a submitted game and to a daily attempt: the
// replay is played again with every frame checked (the run driver's own
// proof, as `--replay` plays it), then ranked or refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "board/store.h"

namespace qv::board {

constexpr size_t MAX_REPLAY_BYTES = 64 * 1024;

struct Rules {
    std::string secret;
    int64_t daily_slack_ms = 30000; // real time a daily game may take beyond its own length
};

struct Answer {
    int status = 200;
    std::string json;
};

Answer json_error(int status, const std::string& message);

// POST /api/v1/games: `replay` is the body, `name` and `token` the query's;
// `arrived_ms` when it arrived (a daily game's real time ends there).
Answer submit_game(Store& store, const Rules& rules, const std::string& replay,
                   const std::string& name, const std::optional<std::string>& token,
                   int64_t arrived_ms);

// POST /api/v1/attempts: a single-use token for today's challenge.
Answer start_attempt(Store& store, const Rules& rules);

// GET /api/v1/daily.
Answer todays_challenge(const Rules& rules);

} // namespace qv::board
