#include "GameStore.h"
#include "KsTempDir.h"
#include "TransientError.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ctime>

#include <fstream>
#include <iterator>

namespace {

std::string contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(GameStoreTest, DamagedDatabaseIsRefusedAndLeftAsItWas)
{
    KsTempDir folder;
    const std::string path = folder.file("game.db");
    const std::string damaged = "SQLite format 3\n" + std::string(4080, '\x5a');
    std::ofstream(path, std::ios::binary) << damaged;

    EXPECT_THROW(GameStore store(path), TransientError);
    EXPECT_EQ(contents(path), damaged);
    EXPECT_THROW(GameStore store(folder.file("missing/game.db")), TransientError);
}

TEST(GameStoreTest, TokensOfTheEarlierOneTokenTableMoveOverWithAnExpiry)
{
    KsTempDir folder;
    const std::string path = folder.file("game.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "CREATE TABLE players(uid TEXT PRIMARY KEY, token_digest TEXT NOT NULL UNIQUE);"
                 "INSERT INTO players VALUES('111', 'digest-a');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);

    const int64_t now = std::time(nullptr);
    GameStore store(path, 100);
    EXPECT_EQ(store.uidForTokenDigest("digest-a", now).value_or("none"), "111");
    EXPECT_FALSE(store.uidForTokenDigest("digest-a", now + 200));

    // A player keeps at most a few live tokens: the oldest go first.
    for (int i = 0; i < GameStore::kMaxTokensPerPlayer + 2; ++i)
        store.addTokenDigest("222", "d" + std::to_string(i), now + 1000 + i, now);
    EXPECT_FALSE(store.uidForTokenDigest("d0", now));
    EXPECT_FALSE(store.uidForTokenDigest("d1", now));
    EXPECT_TRUE(store.uidForTokenDigest("d2", now));
    EXPECT_TRUE(store.uidForTokenDigest("digest-a", now));
}

}  // namespace
