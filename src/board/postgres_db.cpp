// The shared backend: PostgreSQL through libpq, a few connections kept open
// and handed to one request at a time. A connection that broke (the server
// restarted) is reset on its next use, so the board recovers by itself.
#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>

#include "board/database.h"

namespace qv::board {

namespace {

// Calls share the connections in idle_: each borrows one through a Lease and hands it to run for
// its statements. Callers beyond the number of connections wait, so the object has to be given at
// least one.
class PostgresDatabase final : public Database {
  public:
    PostgresDatabase(std::string url, std::vector<PGconn*> conns)
        : url_(std::move(url)), idle_(std::move(conns)) {}
    // Closes what is idle, so no call may still hold a Lease when the object goes.
    ~PostgresDatabase() override {
        for (PGconn* c : idle_)
            PQfinish(c);
    }
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    std::vector<Row> query(const std::string& sql, const std::vector<Param>& params) override {
        Lease lease(*this);
        try {
            return run(lease.conn, sql, params);
        } catch (const DbError& e) {
            // A connection the server dropped is tried once more, reset.
            if (!e.unavailable) throw;
            // The same connection serves again: run finds its status bad and resets it before
            // sending. A statement the server refused does not get here, as run sets unavailable
            // only for a lost connection.
            return run(lease.conn, sql, params);
        }
    }

    void schema(const std::vector<std::string>& statements) override {
        Lease lease(*this);
        // Stands outside the try: if BEGIN fails there is no transaction to roll back.
        run(lease.conn, "BEGIN", {});
        try {
            // Several processes may start at once: one creates, the others wait.
            run(lease.conn, "SELECT pg_advisory_xact_lock(7220220)", {});
            // The lock lasts until COMMIT or ROLLBACK. A process that waited then runs the same
            // statements again, so they must accept tables that already exist.
            for (const std::string& s : statements)
                run(lease.conn, s, {});
            run(lease.conn, "COMMIT", {});
        } catch (const DbError&) {
            // Sent without run, so a failing ROLLBACK cannot replace the first error. Without it
            // the connection would return to the pool inside an aborted transaction.
            PQclear(PQexec(lease.conn, "ROLLBACK"));
            throw;
        }
    }

    // Goes into the subquery of Store::take_job: two workers asking at once lock different rows
    // instead of waiting for the same one.
    const char* skip_locked() const override { return " FOR UPDATE SKIP LOCKED"; }
    const char* serial_id() const override {
        return "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
    }

  private:
    // Takes a connection out of idle_ and puts it back on every way out, exceptions included. The
    // mutex is held for those two moments, not while SQL runs.
    struct Lease {
        explicit Lease(PostgresDatabase& db_) : db(db_) {
            std::unique_lock<std::mutex> lock(db.mutex_);
            db.ready_.wait(lock, [&] { return !db.idle_.empty(); });
            conn = db.idle_.back();
            db.idle_.pop_back();
        }
        ~Lease() {
            const std::lock_guard<std::mutex> lock(db.mutex_);
            db.idle_.push_back(conn);
            db.ready_.notify_one();
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        PostgresDatabase& db;
        PGconn* conn = nullptr;
    };

    static std::vector<Row> run(PGconn* conn, const std::string& sql,
                                const std::vector<Param>& params) {
        if (PQstatus(conn) != CONNECTION_OK) PQreset(conn);
        if (PQstatus(conn) != CONNECTION_OK)
            throw DbError(std::string("database unreachable: ") + PQerrorMessage(conn), true);
        // texts owns the characters that values points into. It has its full size from the start,
        // since growing it later could move the strings and leave the pointers dangling.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr); // nullptr: NULL
        for (size_t i = 0; i < params.size(); ++i) {
            if (const auto* n = std::get_if<int64_t>(&params[i]))
                texts[i] = std::to_string(*n);
            else if (const auto* t = std::get_if<std::string>(&params[i]))
                texts[i] = *t;
            else
                continue;
            values[i] = texts[i].c_str();
        }
        const std::unique_ptr<PGresult, void (*)(PGresult*)> res(
            PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                         nullptr, nullptr, 0),
            PQclear);
        // libpq gives a null result when it could not send the command or ran out of memory; that
        // counts as a failure.
        const ExecStatusType st = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            // The connection's status after the failure tells a dropped server from a refused
            // statement, and only the first is worth a retry.
            const bool lost = PQstatus(conn) != CONNECTION_OK;
            throw DbError(std::string(lost ? "database unreachable: " : "") + PQerrorMessage(conn),
                          lost);
        }
        std::vector<Row> rows;
        for (int r = 0; r < PQntuples(res.get()); ++r) {
            Row row;
            for (int c = 0; c < PQnfields(res.get()); ++c) {
                // PQgetvalue returns an empty string for NULL as well, so NULL has to be asked
                // about first.
                if (PQgetisnull(res.get(), r, c))
                    row.emplace_back();
                else
                    row.emplace_back(
                        std::string(PQgetvalue(res.get(), r, c),
                                    static_cast<size_t>(PQgetlength(res.get(), r, c))));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    std::string url_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<PGconn*> idle_;
};

} // namespace

std::unique_ptr<Database> open_postgres(const std::string& url, int connections,
                                        std::string& error) {
    std::vector<PGconn*> conns;
    for (int i = 0; i < connections; ++i) {
        PGconn* c = PQconnectdb(url.c_str());
        if (PQstatus(c) != CONNECTION_OK) {
            // The message belongs to the connection, so it is copied before PQfinish. libpq ends
            // it with a newline, trimmed here.
            error = std::string("cannot connect to the database: ") + PQerrorMessage(c);
            while (!error.empty() && error.back() == '\n')
                error.pop_back();
            // A failed PQconnectdb still leaves an object to free.
            PQfinish(c);
            for (PGconn* o : conns)
                PQfinish(o);
            return nullptr;
        }
        // Keeps the server from sending a notice for each table or index that CREATE ... IF NOT
        // EXISTS finds in place.
        PQclear(PQexec(c, "SET client_min_messages = warning"));
        conns.push_back(c);
    }
    return std::make_unique<PostgresDatabase>(url, std::move(conns));
}

} // namespace qv::board
