#include "GameStore.h"

#include "SqliteStatement.h"
#include "TransientError.h"

#include <sqlite3.h>

namespace {

const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS players("
    " uid TEXT PRIMARY KEY, token_digest TEXT NOT NULL UNIQUE)",
    "CREATE TABLE IF NOT EXISTS friends("
    " uid TEXT NOT NULL, fuid TEXT NOT NULL, PRIMARY KEY(uid, fuid)) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS statuses("
    " uid TEXT PRIMARY KEY, pos INTEGER NOT NULL, gold INTEGER NOT NULL,"
    " silver INTEGER NOT NULL, dateline INTEGER NOT NULL)",
};

}  // namespace

GameStore::GameStore(const std::string& path)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw TransientError("cannot open " + path + ": " + message);
    }
    try {
        sqlite3_busy_timeout(m_db, 5000);
        SqliteStatement journal(m_db, "PRAGMA journal_mode=WAL");
        if (!journal.step() || journal.text(0) != "wal")
            throw TransientError("cannot switch " + path + " to WAL");
        execute("PRAGMA synchronous=NORMAL");
        for (const char* sql : kSchema)
            execute(sql);
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

GameStore::~GameStore()
{
    sqlite3_close(m_db);
}

void GameStore::execute(const char* sql)
{
    SqliteStatement(m_db, sql).run();
}

void GameStore::setTokenDigest(const std::string& uid, const std::string& digest)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SqliteStatement(m_db,
                    "INSERT INTO players(uid, token_digest) VALUES(?1, ?2)"
                    " ON CONFLICT(uid) DO UPDATE SET token_digest = excluded.token_digest")
        .bind(1, uid)
        .bind(2, digest)
        .run();
}

std::optional<std::string> GameStore::uidForTokenDigest(const std::string& digest)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SqliteStatement query(m_db, "SELECT uid FROM players WHERE token_digest = ?1");
    query.bind(1, digest);
    if (!query.step())
        return std::nullopt;
    return query.text(0);
}

void GameStore::replaceFriends(const std::string& uid, const std::vector<std::string>& friendUids)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    execute("BEGIN IMMEDIATE");
    try {
        SqliteStatement(m_db, "DELETE FROM friends WHERE uid = ?1").bind(1, uid).run();
        SqliteStatement insert(m_db, "INSERT OR IGNORE INTO friends(uid, fuid) VALUES(?1, ?2)");
        for (const std::string& friendUid : friendUids)
            insert.bind(1, uid).bind(2, friendUid).run();
        execute("COMMIT");
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void GameStore::setStatus(const std::string& uid, const PlayerStatus& status, int64_t dateline)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SqliteStatement(m_db,
                    "INSERT OR REPLACE INTO statuses(uid, pos, gold, silver, dateline)"
                    " VALUES(?1, ?2, ?3, ?4, ?5)")
        .bind(1, uid)
        .bind(2, int64_t{status.pos})
        .bind(3, int64_t{status.gold})
        .bind(4, int64_t{status.silver})
        .bind(5, dateline)
        .run();
}

std::vector<FriendStatus> GameStore::mutualFriendStatuses(const std::string& uid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SqliteStatement query(m_db,
                          "SELECT s.uid, s.pos, s.gold, s.silver, s.dateline"
                          " FROM friends AS mine"
                          " JOIN friends AS theirs ON theirs.uid = mine.fuid AND theirs.fuid = mine.uid"
                          " JOIN statuses AS s ON s.uid = mine.fuid"
                          " WHERE mine.uid = ?1 ORDER BY s.uid");
    query.bind(1, uid);
    std::vector<FriendStatus> friends;
    while (query.step()) {
        FriendStatus entry;
        entry.uid = query.text(0);
        entry.status.pos = static_cast<int>(query.integer(1));
        entry.status.gold = static_cast<int>(query.integer(2));
        entry.status.silver = static_cast<int>(query.integer(3));
        entry.dateline = query.integer(4);
        friends.push_back(std::move(entry));
    }
    return friends;
}
