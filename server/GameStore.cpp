#include "GameStore.h"

#include "LockWaitBudget.h"
#include "SqliteStatement.h"
#include "TransientError.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

namespace {

const char* const kSchema[] = {
    // `issued` orders a player's tokens by their login; a row put in without
    // it counts as issued before them all.
    "CREATE TABLE IF NOT EXISTS tokens("
    " digest TEXT PRIMARY KEY, uid TEXT NOT NULL, expires_at INTEGER NOT NULL,"
    " issued INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID",
    "CREATE INDEX IF NOT EXISTS tokens_by_uid ON tokens(uid, expires_at)",
    "CREATE TABLE IF NOT EXISTS friends("
    " uid TEXT NOT NULL, fuid TEXT NOT NULL, PRIMARY KEY(uid, fuid)) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS statuses("
    " uid TEXT PRIMARY KEY, pos INTEGER NOT NULL, gold INTEGER NOT NULL,"
    " silver INTEGER NOT NULL, dateline INTEGER NOT NULL)",
};

// The folder of the database at `path`.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Why the database's folder takes no new file ("Permission denied",
// "Read-only file system"); "" when it does, or when it is not a folder.
std::string folderRefusal(const std::string& path)
{
    const std::string folder = folderOf(path);
    struct stat status{};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0)
        return {};
    const int refused = errno;
    return std::strerror(refused);
}

// Why a database could not be opened. A file SQLite may not create it tries
// to open read-only too, and then reports why that failed: "No such file or
// directory" for a new database in a folder it may not write. That folder's
// own reason is named instead.
std::string openFailure(sqlite3* db, const std::string& path)
{
    struct stat status{};
    if (sqlite3_errcode(db) == SQLITE_CANTOPEN && sqlite3_system_errno(db) == ENOENT &&
        ::lstat(path.c_str(), &status) != 0) {
        const std::string refusal = folderRefusal(path);
        if (!refusal.empty())
            return "cannot create it in the folder " + folderOf(path) + ": " + refusal;
    }
    return sqliteFailure(db);
}

}  // namespace

GameStore::GameStore(const std::string& path, int64_t migratedTokenLife, SetUpWatch setUpWatch)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = m_db ? openFailure(m_db, path) : "out of memory";
        sqlite3_close(m_db);
        throw TransientError("cannot open " + path + ": " + message);
    }
    // Every wait for another opener's lock until the tables are set up draws
    // on one budget, kept alive until a failed open has closed the connection.
    LockWaitBudget setUpWait(kSetUpLockWait, std::move(setUpWatch));
    try {
        // A file the system will not open for writing is opened for reading
        // without a word; such a store would answer reads and drop every write.
        if (sqlite3_db_readonly(m_db, "main") == 1)
            throw TransientError("the file is read-only (no write permission, or a read-only file system)");
        sqlite3_busy_handler(m_db, &LockWaitBudget::onBusy, &setUpWait);
        if (!switchToWal(setUpWait))
            throw TransientError("cannot switch to WAL");
        execute("PRAGMA synchronous=NORMAL");
        // Under the write lock: a server opening the database at the same
        // moment waits, then finds the tables made and migrated.
        inTransaction([&] {
            for (const char* sql : kSchema)
                execute(sql);
            addIssueOrder();
            migrateTokens(static_cast<int64_t>(std::time(nullptr)) + migratedTokenLife);
        });
        sqlite3_busy_timeout(m_db, static_cast<int>(kLockWait.count()));
    } catch (const TransientError& failure) {
        // An existing database in a folder it may not write: SQLite says
        // only that the database is read-only.
        const std::string refusal =
            sqlite3_extended_errcode(m_db) == SQLITE_READONLY_DIRECTORY ? folderRefusal(path) : std::string();
        sqlite3_close(m_db);
        if (!refusal.empty())
            throw TransientError("cannot open " + path + ": cannot make its journal files in the folder " +
                                 folderOf(path) + ": " + refusal);
        throw TransientError("cannot open " + path + ": " + failure.what());
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

GameStore::~GameStore()
{
    sqlite3_close(m_db);
}

bool GameStore::switchToWal(LockWaitBudget& lockWait)
{
    // Two openers switching one database at once would deadlock: SQLite
    // refuses one of them without waiting, busy handler or not. That one
    // tries again on the budget the busy handler draws on.
    for (;;) {
        try {
            SqliteStatement journal(m_db, "PRAGMA journal_mode=WAL");
            return journal.step() && journal.text(0) == "wal";
        } catch (const TransientError&) {
            if (sqlite3_errcode(m_db) != SQLITE_BUSY || !lockWait.sleep())
                throw;
        }
    }
}

void GameStore::execute(const char* sql)
{
    SqliteStatement(m_db, sql).run();
}

void GameStore::inTransaction(const std::function<void()>& steps)
{
    execute("BEGIN IMMEDIATE");
    try {
        steps();
        execute("COMMIT");
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void GameStore::addIssueOrder()
{
    if (!SqliteStatement(m_db, "SELECT 1 FROM pragma_table_info('tokens') WHERE name = 'issued'").step())
        execute("ALTER TABLE tokens ADD COLUMN issued INTEGER NOT NULL DEFAULT 0");
}

void GameStore::migrateTokens(int64_t expiresAt)
{
    if (!SqliteStatement(m_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'players'").step())
        return;
    SqliteStatement(m_db,
                    "INSERT OR IGNORE INTO tokens(digest, uid, expires_at)"
                    " SELECT token_digest, uid, ?1 FROM players")
        .bind(1, expiresAt)
        .run();
    execute("DROP TABLE players");
}

void GameStore::addTokenDigest(const std::string& uid, const std::string& digest, int64_t expiresAt,
                               int64_t now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    inTransaction([&] {
        SqliteStatement(m_db, "DELETE FROM tokens WHERE expires_at <= ?1").bind(1, now).run();
        SqliteStatement(m_db,
                        "INSERT OR REPLACE INTO tokens(digest, uid, expires_at, issued) VALUES(?1, ?2, ?3,"
                        " (SELECT COALESCE(MAX(issued), 0) + 1 FROM tokens WHERE uid = ?2))")
            .bind(1, digest)
            .bind(2, uid)
            .bind(3, expiresAt)
            .run();
        SqliteStatement(m_db,
                        "DELETE FROM tokens WHERE uid = ?1 AND digest NOT IN (SELECT digest FROM tokens"
                        " WHERE uid = ?1 ORDER BY issued DESC, expires_at DESC LIMIT ?2)")
            .bind(1, uid)
            .bind(2, int64_t{kMaxTokensPerPlayer})
            .run();
    });
}

std::optional<std::string> GameStore::uidForTokenDigest(const std::string& digest, int64_t now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SqliteStatement query(m_db, "SELECT uid FROM tokens WHERE digest = ?1 AND expires_at > ?2");
    query.bind(1, digest).bind(2, now);
    if (!query.step())
        return std::nullopt;
    return query.text(0);
}

void GameStore::replaceFriends(const std::string& uid, const std::vector<std::string>& friendUids)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    inTransaction([&] {
        SqliteStatement(m_db, "DELETE FROM friends WHERE uid = ?1").bind(1, uid).run();
        SqliteStatement insert(m_db, "INSERT OR IGNORE INTO friends(uid, fuid) VALUES(?1, ?2)");
        for (const std::string& friendUid : friendUids)
            insert.bind(1, uid).bind(2, friendUid).run();
    });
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
