#include "GameServerHarness.h"
#include "GameStore.h"
#include "GameTokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kPlayer = "111";

bool accepted(GameServerHarness& harness, const std::string& token)
{
    return harness.get("ac=getfuidsstatus&token=" + token)["error_code"] == 0;
}

// Logins within one second (the server's clock stands still): each token
// works as soon as it is issued, and the player keeps the newest by issue.
TEST(GameServerTokenTest, LoginsWithinOneSecondKeepTheNewestTokens)
{
    GameServerHarness harness;
    constexpr int kDropped = 4;
    std::vector<std::string> tokens;
    for (int i = 0; i < GameStore::kMaxTokensPerPlayer + kDropped; ++i) {
        tokens.push_back(harness.login(kPlayer));
        ASSERT_EQ(tokens.back().size(), 32u);
        EXPECT_TRUE(accepted(harness, tokens.back())) << "login " << i;
    }
    for (size_t i = 0; i < tokens.size(); ++i)
        EXPECT_EQ(accepted(harness, tokens[i]), i >= kDropped) << "token " << i;
}

// A token the server did not issue itself counts as issued before any later
// login, however late it expires, and stays valid until logins push it out.
TEST(GameServerTokenTest, TokensFromOutsideTheServerCountAsIssuedFirst)
{
    struct Case {
        const char* name;
        const char* schema;  // run before the token goes in
        bool restart;
    };
    const Case cases[] = {
        {"database of the earlier version",
         "DROP TABLE tokens;"
         "CREATE TABLE tokens(digest TEXT PRIMARY KEY, uid TEXT NOT NULL, expires_at INTEGER NOT NULL) WITHOUT ROWID;"
         "CREATE INDEX tokens_by_uid ON tokens(uid, expires_at);",
         true},
        {"row put in by another program", "", false},
    };
    const std::string outside = "0123456789abcdef0123456789abcdef";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameServerHarness harness;
        const int64_t expiresAt = harness.now() + 10 * GameServerHarness::kTokenLifeSeconds;
        harness.execute(std::string(c.schema) + "INSERT INTO tokens(digest, uid, expires_at) VALUES('" +
                        GameTokens::digest(outside) + "', '" + kPlayer + "', " + std::to_string(expiresAt) + ")");
        if (c.restart)
            harness.restart();
        ASSERT_TRUE(accepted(harness, outside));

        std::vector<std::string> tokens;
        for (int i = 1; i < GameStore::kMaxTokensPerPlayer; ++i)
            tokens.push_back(harness.login(kPlayer));
        EXPECT_TRUE(accepted(harness, outside));
        tokens.push_back(harness.login(kPlayer));
        EXPECT_FALSE(accepted(harness, outside));
        for (const std::string& token : tokens)
            EXPECT_TRUE(accepted(harness, token)) << token;
    }
}

}  // namespace
