#pragma once

#include "FriendStatus.h"
#include "PlayerStatus.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
class LockWaitBudget;

// The server's SQLite database: the digests of the players' game tokens with
// their expiry, each player's friend list and last status. One connection,
// used under a lock. Failures throw TransientError.
class GameStore {
public:
    // Watches the wait for another opener's lock while the tables are set
    // up (see LockWaitBudget::Watch); giving up fails the open.
    using SetUpWatch = std::function<bool(std::chrono::milliseconds waited)>;

    // Tokens found in a database of an earlier version expire after
    // `migratedTokenLife` seconds from now. A database that cannot be opened,
    // or only for reading, is refused with an error naming its path.
    explicit GameStore(const std::string& path, int64_t migratedTokenLife = 7 * 24 * 3600,
                       SetUpWatch setUpWatch = {});
    ~GameStore();
    GameStore(const GameStore&) = delete;
    GameStore& operator=(const GameStore&) = delete;

    // How long a request waits for another connection's lock.
    static constexpr std::chrono::milliseconds kLockWait{5000};
    // How long, in all, opening waits for another server's set-up of the
    // same database. That holds the lock across syncs and the move of every
    // earlier token, which on a busy disk or a large database lasts far
    // longer than a request may wait; a lock held longer than this is taken
    // for one that another program never lets go of.
    static constexpr std::chrono::milliseconds kSetUpLockWait{120000};

    // Most live tokens a player keeps (one per device); the earliest issued
    // go first.
    static constexpr int kMaxTokensPerPlayer = 8;

    // Adds a token digest for the player, valid until `expiresAt` (Unix
    // seconds); the player's earlier tokens stay valid until their own expiry.
    // Expired tokens are removed on the way.
    void addTokenDigest(const std::string& uid, const std::string& digest, int64_t expiresAt, int64_t now);
    // The player of a token digest that has not expired at `now`.
    std::optional<std::string> uidForTokenDigest(const std::string& digest, int64_t now);

    void replaceFriends(const std::string& uid, const std::vector<std::string>& friendUids);
    void setStatus(const std::string& uid, const PlayerStatus& status, int64_t dateline);

    // Friends that list the player in turn and have uploaded a status, by uid.
    std::vector<FriendStatus> mutualFriendStatuses(const std::string& uid);

private:
    // False when the database keeps another journal mode.
    bool switchToWal(LockWaitBudget& lockWait);
    void execute(const char* sql);
    // Runs the steps in one write transaction, rolled back when they throw.
    void inTransaction(const std::function<void()>& steps);
    // Gives a tokens table of earlier versions the order of issue; its
    // tokens count as issued before any later login.
    void addIssueOrder();
    // Moves tokens of the one-token-per-player table of earlier versions.
    // Both run inside the write transaction that makes the tables.
    void migrateTokens(int64_t expiresAt);

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
};
