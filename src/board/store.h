// What the board keeps, over either database: the proven games, the server's
// secret, the daily attempts and the per-address submission counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/database.h"

namespace qv::board {

struct NewGame {
    std::string name;
    std::string sha256; // of the replay's bytes: the same game is one entry
    std::string replay;
    std::string mode; // "640x480"
    int fps = 0;
    bool ranked = false;
    std::optional<std::string> day; // the daily challenge's day it ranks on
    int64_t score = 0;              // what ranks (from a takeover on)
    int64_t final_score = 0;
    int level = 0;
    int64_t frames = 0;
    int64_t created_ms = 0;
};

struct Entry {
    int64_t id = 0;
    std::string name;
    int64_t score = 0;
    int level = 0;
    int64_t frames = 0;
    std::string date; // YYYY-MM-DD, UTC
};

struct BoardQuery {
    std::string mode;
    int fps = 0;
    std::optional<std::string> day; // the daily board of that day
    int limit = 100;
};

struct Added {
    int64_t id = 0;
    bool is_new = false;         // false: the same game was there already
    std::optional<int64_t> rank; // among ranked games of its board
};

struct Attempt {
    std::string day;
    int64_t issued_ms = 0;
};

// A submission waiting in the jobs table for a verifier.
struct Job {
    int64_t id = 0;
    std::string replay;
    std::string name;
    std::optional<std::string> token;
    int64_t arrived_ms = 0;
};

struct JobState {
    bool done = false;
    int status = 0; // the submission's answer, once done
    std::string json;
};

class Store {
  public:
    explicit Store(Database& db) : db_(db) {}
    void create_tables();
    // The server's secret: `given` if not empty, else the one kept, else a
    // new one (kept for the next start).
    std::string secret(const std::string& given);
    Added add_game(const NewGame& g);
    std::vector<Entry> board(const BoardQuery& q);
    std::optional<std::string> replay(int64_t id);
    bool remove(int64_t id);
    void add_attempt(const std::string& token_hash, const std::string& day, int64_t issued_ms);
    // The attempt of `token_hash`, used up by this call (nullopt: unknown or used).
    std::optional<Attempt> take_attempt(const std::string& token_hash);
    // Counts one more submission of `address_hash` in `minute` and returns the
    // count; forgets counts older than a day.
    int64_t count_submission(const std::string& address_hash, int64_t minute);
    int64_t entries();

    // The jobs table: submissions queued when verification backs up, taken by
    // any process's verifiers, each by one.
    int64_t queue_job(const Job& j);
    // The oldest queued job (or one taken more than `stale_ms` ago by a
    // verifier that never finished), now taken.
    std::optional<Job> take_job(int64_t now, int64_t stale_ms);
    void finish_job(int64_t id, int status, const std::string& json);
    std::optional<JobState> job(int64_t id);

  private:
    std::optional<int64_t> rank_of(const NewGame& g, int64_t id);
    Database& db_;
};

} // namespace qv::board
