#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// The database's last error, and the system's reason when SQLite could not
// open, read or write a file (out of descriptors, say).
std::string sqliteFailure(sqlite3* db);

// One prepared statement; values are always bound, never pasted into the SQL.
// Every SQLite failure throws TransientError.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bind(int index, const std::string& text);
    SqliteStatement& bind(int index, int64_t value);

    // Advances to the next row; false once the statement is done.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    // Makes the statement ready for new bindings.
    void reset();

    std::string text(int column) const;
    int64_t integer(int column) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};
