/*
 * Wraps one prepared SQLite statement: the constructor prepares it, bind calls chain, step walks
 * the rows and text or integer read the current one, then reset or run readies it again. Every
 * non-OK result goes through fail, which throws TransientError carrying sqliteFailure's text.
 */
#include "SqliteStatement.h"

#include "TransientError.h"

#include <sqlite3.h>

#include <cstring>

namespace {

[[noreturn]] void fail(sqlite3* db, const char* what)
{
    throw TransientError(std::string(what) + ": " + sqliteFailure(db));
}

}  // namespace

std::string sqliteFailure(sqlite3* db)
{
    std::string failure = sqlite3_errmsg(db);
    const int code = sqlite3_errcode(db);
    const int system = sqlite3_system_errno(db);
    // The system reason is appended only for open or I/O errors with a nonzero errno.
    if ((code == SQLITE_CANTOPEN || code == SQLITE_IOERR) && system != 0)
        failure += std::string(" (") + std::strerror(system) + ")";
    return failure;
}

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
        fail(db, "prepare");
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

SqliteStatement& SqliteStatement::bind(int index, const std::string& text)
{
    // The size is passed explicitly, so embedded NULs are kept. SQLITE_TRANSIENT makes SQLite copy
    // the text, so the string need not outlive the binding.
    if (sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, int64_t value)
{
    if (sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

bool SqliteStatement::step()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // fail never returns, so no value follows.
    fail(m_db, "step");
}

void SqliteStatement::run()
{
    // Any rows are discarded, then the reset lets the statement run again with new bindings.
    while (step()) {
    }
    reset();
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement);
    // sqlite3_reset keeps bindings, so they are cleared to NULL here.
    sqlite3_clear_bindings(m_statement);
}

std::string SqliteStatement::text(int column) const
{
    const auto* bytes = sqlite3_column_text(m_statement, column);
    // The byte count is read after the text so it measures the converted text. A NULL column
    // yields an empty string.
    const int size = sqlite3_column_bytes(m_statement, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), size) : std::string();
}

int64_t SqliteStatement::integer(int column) const
{
    // A NULL column reads as 0.
    return sqlite3_column_int64(m_statement, column);
}
