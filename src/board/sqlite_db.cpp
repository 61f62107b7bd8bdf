// The embedded backend: one SQLite file in the data folder, in WAL mode with
// full syncs (an answered submission is on disk). One connection writes, under
// a lock (SQLite writes one transaction at a time anyway); a few others read
// at the same time.
#include <sqlite3.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "board/database.h"

namespace qv::board {

namespace {

// Statements go one of two ways: reads borrow a connection from idle_, and all else shares writer_
// under write_mutex_. Two mutexes keep a long write from holding up the readers.
class SqliteDatabase final : public Database {
  public:
    SqliteDatabase(sqlite3* writer, std::vector<sqlite3*> readers)
        : writer_(writer), idle_(std::move(readers)) {}
    // SQLite refuses to close a connection that has open statements; run finalizes its own, so
    // none remain once the calls are over.
    ~SqliteDatabase() override {
        sqlite3_close(writer_);
        for (sqlite3* r : idle_)
            sqlite3_close(r);
    }
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    std::vector<Row> query(const std::string& sql, const std::vector<Param>& params) override {
        // The exact prefix "SELECT " chooses the way. An INSERT ... RETURNING gives rows too but
        // must go to the writer, and so does a query that starts in any other form, such as WITH.
        if (sql.rfind("SELECT ", 0) != 0) {
            const std::lock_guard<std::mutex> lock(write_mutex_);
            return run(writer_, sql, params);
        }
        // Readers see the last commit while the writer goes on (WAL).
        sqlite3* reader = nullptr;
        {
            std::unique_lock<std::mutex> lock(read_mutex_);
            // Waits while all readers are lent out, so at least one must have been opened.
            ready_.wait(lock, [&] { return !idle_.empty(); });
            reader = idle_.back();
            idle_.pop_back();
        }
        // Gives the reader back when query ends, also when run throws. By then run has finalized
        // its statement, so the reader holds no old view of the file.
        struct Back {
            SqliteDatabase& db;
            sqlite3* r;
            ~Back() {
                const std::lock_guard<std::mutex> lock(db.read_mutex_);
                db.idle_.push_back(r);
                db.ready_.notify_one();
            }
        } back{*this, reader};
        return run(reader, sql, params);
    }

    void schema(const std::vector<std::string>& statements) override {
        // Held for the whole transaction: writes from query use the same connection and would
        // otherwise become part of it.
        const std::lock_guard<std::mutex> lock(write_mutex_);
        // IMMEDIATE takes the file's write lock at once, so a second process starting up waits
        // here rather than failing halfway through.
        run(writer_, "BEGIN IMMEDIATE", {});
        try {
            for (const std::string& s : statements)
                run(writer_, s, {});
            run(writer_, "COMMIT", {});
        } catch (const DbError&) {
            // Its result is ignored so that the caller gets the first error. Without it the writer
            // would stay inside the open transaction.
            sqlite3_exec(writer_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    const char* serial_id() const override { return "INTEGER PRIMARY KEY"; }
    // Empty because there is one writer: the UPDATE in Store::take_job runs alone, with no locked
    // rows to skip.
    const char* skip_locked() const override { return ""; }

  private:
    // Reads the connection's latest error, so it must be called before anything else uses db. The
    // false marks the error as not being a lost connection.
    [[noreturn]] static void fail(sqlite3* db, const char* what) {
        throw DbError(std::string(what) + ": " + sqlite3_errmsg(db), false);
    }

    static std::vector<Row> run(sqlite3* db_, const std::string& sql,
                                const std::vector<Param>& params) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) !=
            SQLITE_OK)
            fail(db_, "prepare");
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
        for (size_t i = 0; i < params.size(); ++i) {
            // SQLite numbers "$N" by first appearance: bind each by its name.
            std::string placeholder(1, '$');
            placeholder += std::to_string(i + 1);
            const int at = sqlite3_bind_parameter_index(raw, placeholder.c_str());
            // Index 0 means the statement has no such placeholder: each parameter passed must
            // appear in the SQL.
            if (at == 0) fail(db_, "bind");
            int rc = SQLITE_OK;
            if (const auto* n = std::get_if<int64_t>(&params[i]))
                rc = sqlite3_bind_int64(raw, at, *n);
            else if (const auto* t = std::get_if<std::string>(&params[i]))
                rc = sqlite3_bind_text(raw, at, t->data(), static_cast<int>(t->size()),
                                       SQLITE_TRANSIENT);
            else
                rc = sqlite3_bind_null(raw, at);
            if (rc != SQLITE_OK) fail(db_, "bind");
        }
        std::vector<Row> rows;
        // Steps to the end even when the caller wants one row, because a writing statement outside
        // a transaction commits when it completes.
        for (;;) {
            const int rc = sqlite3_step(raw);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) fail(db_, "step");
            Row row;
            for (int c = 0; c < sqlite3_column_count(raw); ++c) {
                // The type is read before the text, since asking for text may convert the value
                // and leave its type undefined.
                if (sqlite3_column_type(raw, c) == SQLITE_NULL) {
                    row.emplace_back();
                    continue;
                }
                // Numbers come out as text too, so both backends return the same kind of Row. The
                // byte count is asked for after the text, as it then measures that converted form.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
                row.emplace_back(
                    std::string(text, static_cast<size_t>(sqlite3_column_bytes(raw, c))));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    sqlite3* writer_;
    std::mutex write_mutex_;
    std::mutex read_mutex_;
    std::condition_variable ready_;
    std::vector<sqlite3*> idle_;
};

sqlite3* open_connection(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        // A failed open usually still hands back a handle that must be closed; closing a null one
        // does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    char* message = nullptr;
    // WAL mode stays with the file, but synchronous belongs to a connection, so readers and writer
    // all run this.
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr,
                     &message) != SQLITE_OK) {
        error = "cannot set up " + path + ": " + (message ? message : "?");
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

} // namespace

// The writer opens first and creates the file if need be. Readers are opened with the same rights,
// and only the choice made in query keeps them from writing. On failure whatever was opened is
// closed again; on success the returned object owns it all.
std::unique_ptr<Database> open_sqlite(const std::string& dir, int readers_count,
                                      std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir + ": " + ec.message();
        return nullptr;
    }
    const std::string path = (std::filesystem::path(dir) / "board.sqlite3").string();
    sqlite3* writer = open_connection(path, error);
    if (!writer) return nullptr;
    std::vector<sqlite3*> readers;
    for (int i = 0; i < readers_count; ++i) {
        sqlite3* r = open_connection(path, error);
        if (!r) {
            sqlite3_close(writer);
            for (sqlite3* o : readers)
                sqlite3_close(o);
            return nullptr;
        }
        readers.push_back(r);
    }
    return std::make_unique<SqliteDatabase>(writer, std::move(readers));
}

} // namespace qv::board
