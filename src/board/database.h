// The one small interface the board's storage goes through: parameterised
// statements over SQLite (embedded, the default) or PostgreSQL (several
// server processes sharing one database). Statements are written once, with
// $1, $2, ... placeholders, and never built from input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace qv::board {

using Param = std::variant<int64_t, std::string, std::nullptr_t>; // nullptr: NULL
using Row = std::vector<std::optional<std::string>>;              // a NULL is nullopt

// A statement failed; `unavailable` when the database cannot be reached
// (the request may succeed later), else a fault in the statement or data.
struct DbError : std::runtime_error {
    DbError(const std::string& what, bool unavailable_)
        : std::runtime_error(what), unavailable(unavailable_) {}
    bool unavailable;
};

class Database {
  public:
    virtual ~Database() = default;
    // Runs one statement and returns its rows. Safe to call from many
    // threads at once. Throws DbError.
    virtual std::vector<Row> query(const std::string& sql, const std::vector<Param>& params) = 0;
    // Runs the statements that create the tables, in one transaction.
    virtual void schema(const std::vector<std::string>& statements) = 0;
    // The column type of an id that numbers itself.
    virtual const char* serial_id() const = 0;
    // What a SELECT adds to take rows no other transaction holds, skipping
    // the held ones ("" where one writer at a time holds the whole database).
    virtual const char* skip_locked() const = 0;
};

// "DIR/board.sqlite3", created if new; WAL, full sync; `readers` connections
// for SELECTs beside the one that writes.
std::unique_ptr<Database> open_sqlite(const std::string& dir, int readers, std::string& error);
// A libpq connection string or postgresql:// URL; `connections` kept open.
std::unique_ptr<Database> open_postgres(const std::string& url, int connections,
                                        std::string& error);

} // namespace qv::board
