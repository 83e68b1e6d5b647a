/*
 * Checks the fake network's command-line parser: a full set of options parses into users, friends,
 * a delay, token lists, hold counts and the help flag, with the port left at 8090. Each malformed
 * argument list gives no options and a non-empty error.
 */
#include "FakeNetworkOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(FakeNetworkOptionsTest, CommandLines)
{
    std::string error;
    // Lists take id:value pairs separated by commas; friends take id-id.
    auto options = FakeNetworkOptions::parse({"--users", "7:甲,8:乙", "--friends", "7-8", "--delay-ms", "20",
                                              "--expired-tokens", "7:2.00abc", "--saved-tokens", "8:2.00def", "--hold-refused-profiles", "5",
                                              "--hold-code-exchanges", "2", "-h"},
                                             error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->users, (std::vector<std::pair<std::string, std::string>>{{"7", "甲"}, {"8", "乙"}}));
    EXPECT_TRUE(options->friendsGiven);
    EXPECT_EQ(options->delayMs, 20);
    EXPECT_EQ(options->expiredTokens, (std::vector<std::pair<std::string, std::string>>{{"7", "2.00abc"}}));
    EXPECT_EQ(options->savedTokens, (std::vector<std::pair<std::string, std::string>>{{"8", "2.00def"}}));
    EXPECT_EQ(options->heldRefusedProfiles, 5);
    EXPECT_EQ(options->heldCodeExchanges, 2);
    EXPECT_TRUE(options->help);
    // 8090 is the port used when --port is absent.
    EXPECT_EQ(options->port, 8090);

    // Refused cases include bad pairs, out-of-range values such as a 60001 ms delay or hold counts
    // of -1 and 1001, a non-number, a bare --listen, and port 1.
    const std::vector<std::vector<std::string>> mistakes = {
        {"--users", "7"}, {"--friends", "7-"}, {"--expired-tokens", "2.00abc"}, {"--saved-tokens", "8:"}, {"--delay-ms", "60001"}, {"--hold-refused-profiles", "-1"}, {"--hold-code-exchanges", "1001"}, {"--hold-code-exchanges", "x"}, {"--listen"}, {"--port", "1"},
    };
    for (const auto& args : mistakes) {
        EXPECT_FALSE(FakeNetworkOptions::parse(args, error)) << ::testing::PrintToString(args);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
