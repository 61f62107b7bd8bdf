// The embedded backend: one SQLite file in the data folder, in WAL mode with
// full syncs (an answered submission is on disk), one connection shared
// under a lock: SQLite writes one transaction at a time anyway.
#include <sqlite3.h>

#include <filesystem>
#include <mutex>

#include "board/database.h"

namespace qv::board {

namespace {

class SqliteDatabase final : public Database {
  public:
    explicit SqliteDatabase(sqlite3* db) : db_(db) {}
    ~SqliteDatabase() override { sqlite3_close(db_); }
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    std::vector<Row> query(const std::string& sql, const std::vector<Param>& params) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        return run(sql, params);
    }

    void schema(const std::vector<std::string>& statements) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        run("BEGIN IMMEDIATE", {});
        try {
            for (const std::string& s : statements)
                run(s, {});
            run("COMMIT", {});
        } catch (const DbError&) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    const char* serial_id() const override { return "INTEGER PRIMARY KEY"; }
    const char* skip_locked() const override { return ""; }

  private:
    [[noreturn]] void fail(const char* what) const {
        throw DbError(std::string(what) + ": " + sqlite3_errmsg(db_), false);
    }

    std::vector<Row> run(const std::string& sql, const std::vector<Param>& params) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) !=
            SQLITE_OK)
            fail("prepare");
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
        for (size_t i = 0; i < params.size(); ++i) {
            // SQLite numbers "$N" by first appearance: bind each by its name.
            const int at = sqlite3_bind_parameter_index(raw, ("$" + std::to_string(i + 1)).c_str());
            if (at == 0) fail("bind");
            int rc = SQLITE_OK;
            if (const auto* n = std::get_if<int64_t>(&params[i]))
                rc = sqlite3_bind_int64(raw, at, *n);
            else if (const auto* t = std::get_if<std::string>(&params[i]))
                rc = sqlite3_bind_text(raw, at, t->data(), static_cast<int>(t->size()),
                                       SQLITE_TRANSIENT);
            else
                rc = sqlite3_bind_null(raw, at);
            if (rc != SQLITE_OK) fail("bind");
        }
        std::vector<Row> rows;
        for (;;) {
            const int rc = sqlite3_step(raw);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) fail("step");
            Row row;
            for (int c = 0; c < sqlite3_column_count(raw); ++c) {
                if (sqlite3_column_type(raw, c) == SQLITE_NULL) {
                    row.emplace_back();
                    continue;
                }
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
                row.emplace_back(
                    std::string(text, static_cast<size_t>(sqlite3_column_bytes(raw, c))));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    sqlite3* db_;
    std::mutex mutex_;
};

} // namespace

std::unique_ptr<Database> open_sqlite(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir + ": " + ec.message();
        return nullptr;
    }
    const std::string path = (std::filesystem::path(dir) / "board.sqlite3").string();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    char* message = nullptr;
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON",
                     nullptr, nullptr, &message) != SQLITE_OK) {
        error = "cannot set up " + path + ": " + (message ? message : "?");
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    return std::make_unique<SqliteDatabase>(db);
}

} // namespace qv::board
