/*
 * Checks GameServerOptions::parse, which turns a list of argument strings into an optional options
 * value and fills the error string when it returns none. The tests cover the defaults with no
 * arguments, accepted command lines including TLS, server limits and trusted proxies, and a table
 * of rejected lines, each of which must give no value and a non-empty error.
 */
#include "GameServerOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(GameServerOptionsTest, DefaultsServeLoopbackWithTheDatabaseInTheDataFolder)
{
    // The default database path is built under XDG_DATA_HOME, so the test pins it to a known
    // folder and, at the end, restores the former value or unsets it.
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string savedValue = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/tmp/data-home", 1);
    std::string error;
    const auto options = GameServerOptions::parse({}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->host, "127.0.0.1");
    EXPECT_EQ(options->port, 8080);
    EXPECT_EQ(options->databasePath, "/tmp/data-home/vantorel/gameserver.db");
    EXPECT_FALSE(options->help);
    // A lone --help is accepted without --listen or --db and sets the help flag.
    EXPECT_TRUE(GameServerOptions::parse({"--help"}, error)->help);
    if (saved)
        setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(GameServerOptionsTest, ValidCommandLines)
{
    std::string error;
    // Every option but --rit is set here, so ritSeconds keeps kDefaultRitSeconds; --token-expiry
    // fills tokenLifeSeconds and --token-checks fills tokenChecksAtOnce.
    auto options = GameServerOptions::parse({"--listen", "127.0.0.1:8080", "--db", "game.db",
                                             "--token-expiry", "3600", "--token-checks", "8"},
                                            error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->host, "127.0.0.1");
    EXPECT_EQ(options->port, 8080);
    EXPECT_EQ(options->databasePath, "game.db");
    EXPECT_EQ(options->ritSeconds, GameServerOptions::kDefaultRitSeconds);
    EXPECT_EQ(options->tokenLifeSeconds, 3600);
    EXPECT_EQ(options->tokenChecksAtOnce, 8);

    // Options may come in any order. A bracketed IPv6 listen address gives the host without
    // brackets, here ::1, and port 0 is accepted; with no TLS options, tls stays empty.
    options = GameServerOptions::parse({"--rit", "30", "--listen", "[::1]:0", "--db", "x.db",
                                        "--network-api", "http://127.0.0.1:9000"},
                                       error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->host, "::1");
    EXPECT_EQ(options->port, 0);
    EXPECT_EQ(options->ritSeconds, 30);
    EXPECT_EQ(options->networkApiBase, "http://127.0.0.1:9000");
    EXPECT_FALSE(options->tls);

    // With both key and certificate given, in either order, tls is set, and limits not named keep
    // the values of a freshly built ServerLimits.
    options = GameServerOptions::parse(
        {"--listen", "0.0.0.0:443", "--db", "x.db", "--tls-key", "k.pem", "--tls-cert", "c.pem"}, error);
    ASSERT_TRUE(options && options->tls) << error;
    EXPECT_EQ(options->tls->certificatePath, "c.pem");
    EXPECT_EQ(options->tls->privateKeyPath, "k.pem");
    EXPECT_EQ(options->limits.workers, ServerLimits().workers);

    // Each limit option sets one ServerLimits field, and each millisecond option gives a duration
    // whose count() is the number given. --listen is absent, yet parse succeeds.
    options = GameServerOptions::parse({"--db", "x.db", "--workers", "8", "--per-address", "2",
                                        "--request-timeout-ms", "1500", "--idle-timeout-ms", "300",
                                        "--write-timeout-ms", "2000", "--requests-per-connection", "5",
                                        "--backlog", "16"},
                                       error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->limits.workers, 8u);
    EXPECT_EQ(options->limits.connectionsPerAddress, 2u);
    EXPECT_EQ(options->limits.requestDeadline.count(), 1500);
    EXPECT_EQ(options->limits.idleTimeout.count(), 300);
    EXPECT_EQ(options->limits.writeTimeout.count(), 2000);
    EXPECT_EQ(options->limits.requestsPerConnection, 5u);
    EXPECT_EQ(options->limits.listenBacklog, 16);
    // Untouched limits keep their defaults.
    EXPECT_EQ(options->limits.idleYield, ServerLimits().idleYield);
    EXPECT_TRUE(options->limits.trustedProxies.empty());

    // Proxies are named one by one, by numeric address.
    options = GameServerOptions::parse({"--db", "x.db", "--trusted-proxy", "127.0.0.1", "--trusted-proxy",
                                        "2001:DB8::5"},
                                       error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->limits.trustedProxies.trusts("127.0.0.1"));
    EXPECT_TRUE(options->limits.trustedProxies.trusts("2001:db8::5"));
    EXPECT_FALSE(options->limits.trustedProxies.trusts("127.0.0.2"));
}

TEST(GameServerOptionsTest, MistakesAreReported)
{
    // Each line breaks one rule: listen without a port, port 65536, empty host, non-digit port;
    // --rit zero, negative or without its value; a network API that is not http, has no host or
    // has a query; expiry of 10; zero token checks; an unknown option; a certificate without a
    // key; bad limits; proxies given by name, as a range or as a list.
    const std::vector<std::vector<std::string>> mistakes = {
        {"--listen", "127.0.0.1", "--db", "x.db"},
        {"--listen", "127.0.0.1:65536", "--db", "x.db"},
        {"--listen", ":80", "--db", "x.db"},
        {"--listen", "127.0.0.1:8o", "--db", "x.db"},
        {"--listen", "127.0.0.1:80", "--db", "x.db", "--rit", "0"},
        {"--listen", "127.0.0.1:80", "--db", "x.db", "--rit", "-5"},
        {"--listen", "127.0.0.1:80", "--db", "x.db", "--rit"},
        {"--listen", "127.0.0.1:80", "--db", "x.db", "--network-api", "ftp://x"},
        {"--listen", "127.0.0.1:80", "--db", "x.db", "--network-api", "http://"},
        {"--listen", "127.0.0.1:80", "--db", "x.db", "--network-api", "http://h/?q=1"},
        {"--listen", "127.0.0.1:80", "--db", "x.db", "--token-expiry", "10"},
        {"--listen", "127.0.0.1:80", "--db", "x.db", "--token-checks", "0"},
        {"--listen", "127.0.0.1:80", "--db", "x.db", "--verbose", "1"},
        {"--listen", "127.0.0.1:80", "--db", "x.db", "--tls-cert", "c.pem"},
        {"--db", "x.db", "--workers", "0"},
        {"--db", "x.db", "--workers", "99999"},
        {"--db", "x.db", "--per-address", "-1"},
        {"--db", "x.db", "--idle-timeout-ms", "5"},
        {"--db", "x.db", "--request-timeout-ms", "1e3"},
        {"--db", "x.db", "--requests-per-connection", "0"},
        {"--db", "x.db", "--backlog", "70000"},
        {"--db", "x.db", "--backlog"},
        {"--db", "x.db", "--trusted-proxy", "localhost"},
        {"--db", "x.db", "--trusted-proxy", "127.0.0.0/8"},
        {"--db", "x.db", "--trusted-proxy", "127.0.0.1,127.0.0.2"},
    };
    // Each case gets a fresh error string, so a message left by an earlier case cannot satisfy the
    // check; PrintToString names the argument list that was accepted.
    for (const auto& args : mistakes) {
        std::string error;
        EXPECT_FALSE(GameServerOptions::parse(args, error)) << ::testing::PrintToString(args);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
