/*
 * Keeps games, daily attempts, queued jobs and submission counts in SQL that both backends accept,
 * with the differences asked of the Database object. create_tables has to run before the other
 * methods. No method opens a transaction of its own: where callers may race, one statement both
 * decides and reports through RETURNING, and an empty result means there was nothing to take. Old
 * attempts, counts and finished jobs are deleted as new ones are added, so no separate cleaning is
 * needed.
 */
#include "board/store.h"

#include "board/daily.h"

namespace qv::board {

namespace {

// Both backends return values as text. NULL becomes 0, and text that does not begin with a number
// makes stoll throw.
int64_t number(const std::optional<std::string>& v) {
    return v ? std::stoll(*v) : 0;
}

constexpr int64_t DAY_MS = 24 * 60 * 60 * 1000;

} // namespace

// Runs on each start and leaves existing tables alone, so a column added here does not appear in a
// database that already has the table.
void Store::create_tables() {
    const std::string id = db_.serial_id();
    db_.schema({
        "CREATE TABLE IF NOT EXISTS games (id " + id +
            ", sha256 TEXT NOT NULL UNIQUE, name TEXT NOT NULL, mode TEXT NOT NULL,"
            " fps INTEGER NOT NULL, ranked INTEGER NOT NULL, day TEXT, score BIGINT NOT NULL,"
            " final_score BIGINT NOT NULL, level INTEGER NOT NULL, frames BIGINT NOT NULL,"
            " created_ms BIGINT NOT NULL, replay TEXT NOT NULL)",
        std::string("CREATE INDEX IF NOT EXISTS games_board ON games") +
            " (mode, fps, ranked, score DESC, frames, id)",
        "CREATE INDEX IF NOT EXISTS games_daily ON games (day, mode, fps, ranked, score DESC)",
        "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
        std::string("CREATE TABLE IF NOT EXISTS attempts (token_hash TEXT PRIMARY KEY,") +
            " day TEXT NOT NULL, issued_ms BIGINT NOT NULL, used INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS jobs (id " + id +
            ", state TEXT NOT NULL, replay TEXT NOT NULL, name TEXT NOT NULL, token TEXT,"
            " arrived_ms BIGINT NOT NULL, taken_ms BIGINT, status INTEGER, answer TEXT)",
        "CREATE INDEX IF NOT EXISTS jobs_state ON jobs (state, id)",
        "CREATE INDEX IF NOT EXISTS jobs_age ON jobs (arrived_ms)",
        "CREATE INDEX IF NOT EXISTS attempts_age ON attempts (issued_ms)",
        std::string("CREATE TABLE IF NOT EXISTS submissions (address_hash TEXT NOT NULL,") +
            " minute BIGINT NOT NULL, n BIGINT NOT NULL, PRIMARY KEY (address_hash, minute))",
        "CREATE INDEX IF NOT EXISTS submissions_age ON submissions (minute)",
    });
}

// A given secret wins and is not stored. Otherwise the first random one inserted stays; reading it
// back, rather than returning the one just made, lets processes sharing a database agree on it.
std::string Store::secret(const std::string& given) {
    if (!given.empty()) return given;
    db_.query(
        "INSERT INTO settings (key, value) VALUES ('secret', $1) ON CONFLICT (key) DO NOTHING",
        {random_hex(32)});
    const auto rows = db_.query("SELECT value FROM settings WHERE key = 'secret'", {});
    return rows.at(0).at(0).value();
}

// The replay's hash decides whether a game is new. A repeat changes nothing, so the first
// submission keeps its name and id, and the caller gets that id with is_new false.
Added Store::add_game(const NewGame& g) {
    Added a;
    auto rows = db_.query(
        "INSERT INTO games (sha256, name, mode, fps, ranked, day, score, final_score, level,"
        " frames, created_ms, replay) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12)"
        " ON CONFLICT (sha256) DO NOTHING RETURNING id",
        {g.sha256, g.name, g.mode, int64_t{g.fps}, int64_t{g.ranked},
         g.day ? Param{*g.day} : Param{nullptr}, g.score, g.final_score, int64_t{g.level}, g.frames,
         g.created_ms, g.replay});
    a.is_new = !rows.empty();
    // On a conflict DO NOTHING returns no row, so the existing id needs a query of its own.
    if (rows.empty()) rows = db_.query("SELECT id FROM games WHERE sha256 = $1", {g.sha256});
    a.id = number(rows.at(0).at(0));
    if (g.ranked) a.rank = rank_of(g, a.id);
    return a;
}

std::optional<int64_t> Store::rank_of(const NewGame& g, int64_t id) {
    // Must agree with the ORDER BY in board: higher score, then fewer frames, then lower id. For
    // score 900, 500 frames, id 7, the games 1000, 900 in 400 frames, and 900 in 500 frames with
    // id 3 are better, while the same with id 9 is not. Three are better, so the rank is 4.
    const std::string better =
        " AND (score > $3 OR (score = $3 AND (frames < $4 OR (frames = $4 AND id < $5))))";
    const auto rows =
        g.day ? db_.query("SELECT COUNT(*) FROM games WHERE ranked = 1 AND mode = $1 AND fps = $2" +
                              better + " AND day = $6",
                          {g.mode, int64_t{g.fps}, g.score, g.frames, id, *g.day})
              : db_.query("SELECT COUNT(*) FROM games WHERE ranked = 1 AND mode = $1 AND fps = $2" +
                              better,
                          {g.mode, int64_t{g.fps}, g.score, g.frames, id});
    return number(rows.at(0).at(0)) + 1;
}

std::vector<Entry> Store::board(const BoardQuery& q) {
    const std::string columns = "SELECT id, name, score, level, frames, created_ms FROM games"
                                " WHERE ranked = 1 AND mode = $1 AND fps = $2";
    // The id settles full ties, so equal games keep their order from one request to the next. The
    // games_board index has the same order, sparing a sort.
    const std::string order = " ORDER BY score DESC, frames, id LIMIT $3";
    const auto rows = q.day
                          ? db_.query(columns + " AND day = $4" + order,
                                      {q.mode, int64_t{q.fps}, int64_t{q.limit}, *q.day})
                          : db_.query(columns + order, {q.mode, int64_t{q.fps}, int64_t{q.limit}});
    std::vector<Entry> out;
    out.reserve(rows.size());
    for (const Row& r : rows)
        out.push_back({number(r.at(0)), r.at(1).value_or(""), number(r.at(2)),
                       static_cast<int>(number(r.at(3))), number(r.at(4)),
                       day_text(number(r.at(5)))});
    return out;
}

std::optional<std::string> Store::replay(int64_t id) {
    const auto rows = db_.query("SELECT replay FROM games WHERE id = $1", {id});
    if (rows.empty()) return std::nullopt;
    return rows[0].at(0);
}

// RETURNING gives a row only if one was deleted, so false means there was no such game.
bool Store::remove(int64_t id) {
    return !db_.query("DELETE FROM games WHERE id = $1 RETURNING id", {id}).empty();
}

void Store::add_attempt(const std::string& token_hash, const std::string& day, int64_t issued_ms) {
    // Drops attempts issued more than two days before this one, used or not.
    db_.query("DELETE FROM attempts WHERE issued_ms < $1", {issued_ms - 2 * DAY_MS});
    db_.query("INSERT INTO attempts (token_hash, day, issued_ms, used) VALUES ($1, $2, $3, 0)",
              {token_hash, day, issued_ms});
}

std::optional<Attempt> Store::take_attempt(const std::string& token_hash) {
    // Checking and marking in one statement lets a token be taken once: of two simultaneous calls,
    // one gets the row. An unknown, used or already deleted token gives nullopt alike.
    const auto rows = db_.query("UPDATE attempts SET used = 1 WHERE token_hash = $1 AND used = 0"
                                " RETURNING day, issued_ms",
                                {token_hash});
    if (rows.empty()) return std::nullopt;
    return Attempt{rows[0].at(0).value_or(""), number(rows[0].at(1))};
}

// Adds one and returns the new count, 1 for an address's first submission in that minute. Being a
// single statement, it loses no count when requests arrive together. Counts older than a day are
// deleted first.
int64_t Store::count_submission(const std::string& address_hash, int64_t minute) {
    db_.query("DELETE FROM submissions WHERE minute < $1", {minute - 24 * 60});
    const auto rows =
        db_.query("INSERT INTO submissions (address_hash, minute, n) VALUES ($1, $2, 1)"
                  " ON CONFLICT (address_hash, minute) DO UPDATE SET n = submissions.n + 1"
                  " RETURNING n",
                  {address_hash, minute});
    return number(rows.at(0).at(0));
}

int64_t Store::entries() {
    return number(db_.query("SELECT COUNT(*) FROM games", {}).at(0).at(0));
}

int64_t Store::queue_job(const Job& j) {
    // Only finished jobs are deleted, a day after they arrived; a job still waiting stays however
    // old it is.
    db_.query("DELETE FROM jobs WHERE state = 'done' AND arrived_ms < $1", {j.arrived_ms - DAY_MS});
    const auto rows =
        db_.query("INSERT INTO jobs (state, replay, name, token, arrived_ms)"
                  " VALUES ('queued', $1, $2, $3, $4) RETURNING id",
                  {j.replay, j.name, j.token ? Param{*j.token} : Param{nullptr}, j.arrived_ms});
    return number(rows.at(0).at(0));
}

// Hands out the job with the lowest id that is queued, or was taken too long ago by a worker that
// may have died. With now 1000000 and stale_ms 60000, one taken before 940000 is given again. A
// slow job can therefore run twice, so stale_ms should exceed the longest run.
std::optional<Job> Store::take_job(int64_t now, int64_t stale_ms) {
    const auto rows = db_.query(
        std::string("UPDATE jobs SET state = 'taken', taken_ms = $1 WHERE id = (SELECT id FROM jobs"
                    " WHERE state = 'queued' OR (state = 'taken' AND taken_ms < $2)"
                    " ORDER BY id LIMIT 1") +
            db_.skip_locked() + ") RETURNING id, replay, name, token, arrived_ms",
        {now, now - stale_ms});
    if (rows.empty()) return std::nullopt;
    const Row& r = rows[0];
    return Job{number(r.at(0)), r.at(1).value_or(""), r.at(2).value_or(""), r.at(3),
               number(r.at(4))};
}

void Store::finish_job(int64_t id, int status, const std::string& json) {
    // The replay and token are no longer needed once the answer is there. The replay becomes ''
    // because its column does not allow NULL.
    db_.query("UPDATE jobs SET state = 'done', status = $2, answer = $3, replay = '', token = NULL"
              " WHERE id = $1",
              {id, int64_t{status}, json});
}

// A queued and a taken job look the same to the caller: done is false, and status and json are
// left unset. nullopt means the id is unknown or its job has been deleted.
std::optional<JobState> Store::job(int64_t id) {
    const auto rows = db_.query("SELECT state, status, answer FROM jobs WHERE id = $1", {id});
    if (rows.empty()) return std::nullopt;
    JobState j;
    j.done = rows[0].at(0) == std::optional<std::string>("done");
    if (j.done) {
        j.status = static_cast<int>(number(rows[0].at(1)));
        j.json = rows[0].at(2).value_or("");
    }
    return j;
}

} // namespace qv::board
