#pragma once

#include "FriendStatus.h"
#include "PlayerStatus.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// The server's SQLite database: players with the digest of their game token,
// each player's friend list and last status. One connection, used under a lock.
// Failures throw TransientError.
class GameStore {
public:
    explicit GameStore(const std::string& path);
    ~GameStore();
    GameStore(const GameStore&) = delete;
    GameStore& operator=(const GameStore&) = delete;

    // Gives the player this token digest, replacing any earlier one.
    void setTokenDigest(const std::string& uid, const std::string& digest);
    std::optional<std::string> uidForTokenDigest(const std::string& digest);

    void replaceFriends(const std::string& uid, const std::vector<std::string>& friendUids);
    void setStatus(const std::string& uid, const PlayerStatus& status, int64_t dateline);

    // Friends that list the player in turn and have uploaded a status, by uid.
    std::vector<FriendStatus> mutualFriendStatuses(const std::string& uid);

private:
    void execute(const char* sql);

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
};
