/*
 * Tests how GameStore opens SQLite files and keeps token digests. It must refuse unusable
 * databases without changing them, and move tokens from earlier schemas over with an expiry. Two
 * stores opening one earlier database at once must both succeed, and an opener must wait out
 * another set-up's lock, but not forever. Each case builds its own database in a KsTempDir, often
 * shaping it first through the raw sqlite3 API. A refused open throws TransientError, and the
 * tests search its message for the path and the cause.
 */
#include "CountedSqliteSleeps.h"
#include "GameStore.h"
#include "KsTempDir.h"
#include "ReadOnlyDatabaseFiles.h"
#include "TransientError.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ctime>

#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <thread>

namespace {

// Reads the whole file as bytes. A path that cannot be opened reads as an empty string, so the
// before-and-after comparison works for the missing path too.
std::string contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A database the store cannot use is refused at open, with its path and the
// cause, and left as it was. One it could only read would serve the status
// polls and drop every login.
TEST(GameStoreTest, UnusableDatabaseIsRefusedByNameAndLeftAsItWas)
{
    KsTempDir folder;
    const std::string damaged = folder.file("damaged.db");
    // The 16-byte header text plus 4080 filler bytes make a 4096-byte file that starts like a
    // database but is not one.
    std::ofstream(damaged, std::ios::binary) << "SQLite format 3\n" + std::string(4080, '\x5a');
    const std::string readOnly = folder.file("read-only.db");
    // A temporary store writes one far-off token and closes at the end of the statement, so the
    // file is a valid database before the read-only case opens it.
    GameStore(readOnly).addTokenDigest("111", "digest-a", 9000000000, 0);

    struct Case {
        std::string path;
        const char* cause;
        bool opensReadOnly;
    };
    const Case cases[] = {
        {damaged, "not a database", false},
        {readOnly, "read-only", true},
        {folder.file("missing/game.db"), "unable to open", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        const std::string before = contents(test.path);
        // Made only for the read-only case and destroyed at the end of each iteration, so the
        // final open below runs without it.
        std::optional<ReadOnlyDatabaseFiles> readOnlyFiles;
        if (test.opensReadOnly)
            readOnlyFiles.emplace();
        try {
            GameStore store(test.path);
            // Reached only when the constructor did not throw. Any exception other than
            // TransientError escapes the loop and fails the test.
            ADD_FAILURE() << "opened";
        } catch (const TransientError& error) {
            EXPECT_NE(std::string(error.what()).find(test.path), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(test.cause), std::string::npos) << error.what();
        }
        // The failed open must leave every byte of the file as it was.
        EXPECT_EQ(contents(test.path), before);
    }
    // Opened for writing again, the database keeps what it had.
    EXPECT_EQ(GameStore(readOnly).uidForTokenDigest("digest-a", 0).value_or("none"), "111");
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
    // The migrated token is found at now but not at now + 200, so its expiry falls between those
    // times, in line with the 100 passed here.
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

// Two servers started at once on one database of an earlier version: both
// open it, and the tokens move over once.
TEST(GameStoreTest, TwoStoresOpeningOneEarlierDatabaseAtOnceBothMigrateIt)
{
    struct Schema {
        const char* what;
        const char* sql;
    };
    const Schema schemas[] = {
        {"tokens without their order of issue",
         "CREATE TABLE tokens(digest TEXT PRIMARY KEY, uid TEXT NOT NULL, expires_at INTEGER NOT NULL) WITHOUT ROWID;"
         "INSERT INTO tokens VALUES('digest-a', '111', 9000000000);"},
        {"one token per player",
         "CREATE TABLE players(uid TEXT PRIMARY KEY, token_digest TEXT NOT NULL UNIQUE);"
         "INSERT INTO players VALUES('111', 'digest-a');"},
    };
    // Fifty fresh databases per schema give the race between the two openers many chances to show.
    constexpr int kRounds = 50;
    for (const Schema& schema : schemas) {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(std::string(schema.what) + ", round " + std::to_string(round));
            KsTempDir folder;
            const std::string path = folder.file("game.db");
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, schema.sql, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);

            // Both threads block on the shared future, so one set_value releases them together and
            // their constructors overlap.
            std::promise<void> start;
            const std::shared_future<void> started = start.get_future().share();
            const auto open = [&] {
                started.wait();
                try {
                    GameStore store(path);
                    return std::string();
                } catch (const TransientError& error) {
                    return std::string(error.what());
                }
            };
            auto first = std::async(std::launch::async, open);
            auto second = std::async(std::launch::async, open);
            start.set_value();
            EXPECT_EQ(first.get(), "");
            EXPECT_EQ(second.get(), "");
            // A third store finds the token still mapped to player 111 after both migrations.
            EXPECT_EQ(GameStore(path).uidForTokenDigest("digest-a", std::time(nullptr)).value_or("none"), "111");
        }
    }
}

// Another server's set-up holds the lock across syncs and the move of every
// earlier token, which on a busy disk can outlast a request's wait. An opener
// waits that out at each of its steps, but refuses a database that another
// program never lets go of.
TEST(GameStoreTest, OpeningWaitsLongerThanARequestForAnotherSetUpButNotForever)
{
    struct Case {
        const char* what;
        const char* journal;
        const char* lock;
        bool letGo;
    };
    const Case cases[] = {
        {"the switch to WAL waits for an exclusive lock", "DELETE", "BEGIN EXCLUSIVE", true},
        {"the switch to WAL is refused at once by a writer", "DELETE", "BEGIN IMMEDIATE", true},
        {"the set-up waits for the write lock", "WAL", "BEGIN IMMEDIATE", true},
        {"the write lock is kept for good", "WAL", "BEGIN IMMEDIATE", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        KsTempDir folder;
        const std::string path = folder.file("game.db");
        // The sleep counter is given GameStore::kLockWait, the wait a request uses. The test
        // expects waitForMark to report true while the opening has not yet finished.
        CountedSqliteSleeps sleeps(GameStore::kLockWait);
        sqlite3* holder = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
        const std::string setUp = std::string("PRAGMA journal_mode=") + test.journal +
                                  ";"
                                  "CREATE TABLE players(uid TEXT PRIMARY KEY, token_digest TEXT NOT NULL UNIQUE);"
                                  "INSERT INTO players VALUES('111', 'digest-a');";
        ASSERT_EQ(sqlite3_exec(holder, setUp.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        // The holder takes its lock after switching the journal mode and writing the one-token
        // schema. The opener then meets that lock at whichever step each case names.
        ASSERT_EQ(sqlite3_exec(holder, test.lock, nullptr, nullptr, nullptr), SQLITE_OK);

        auto opening = std::async(std::launch::async, [&]() -> std::string {
            try {
                GameStore store(path);
                return store.uidForTokenDigest("digest-a", std::time(nullptr)).value_or("none");
            } catch (const TransientError& error) {
                return error.what();
            }
        });
        const bool waitedPastARequest = sleeps.waitForMark([&] {
            return opening.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        EXPECT_TRUE(waitedPastARequest);
        // In the first three cases the commit frees the lock, so the waiting opener can finish its
        // set-up.
        if (test.letGo) {
            EXPECT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        // The counted sleeps continue only after any commit, so an opener that lets go finds the
        // lock already free.
        sleeps.resume();
        const std::string opened = opening.get();
        // The holder is closed only after the opener has returned. In the last case the lock is
        // therefore held for the whole wait, and the opener must give up on its own.
        sqlite3_close(holder);
        if (test.letGo) {
            EXPECT_EQ(opened, "111");
        } else {
            EXPECT_NE(opened.find(path), std::string::npos) << opened;
            EXPECT_NE(opened.find("locked"), std::string::npos) << opened;
        }
    }
}

}  // namespace
