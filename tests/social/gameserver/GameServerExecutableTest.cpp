#include "HangGuard.h"
#include "KsChildProcess.h"
#include "KsTempDir.h"

#include <httplib.h>

#include <gtest/gtest.h>

namespace {

// A stop signal ends the program at once, with a connection left idle whose
// idle time is far from over.
TEST(GameServerExecutableTest, ServesOnLoopbackUntilTerminated)
{
    HangGuard guard(std::chrono::seconds(60), "the game server stopping on SIGTERM");
    KsTempDir folder;
    KsChildProcess child(GAMESERVER_EXECUTABLE,
                         {"--listen", "127.0.0.1:0", "--db", folder.file("game.db"), "--rit", "30", "--network-api",
                          "http://127.0.0.1:9", "--trusted-proxy", "127.0.0.1", "--idle-timeout-ms", "600000"});
    ASSERT_GT(child.pid(), 0);
    const int port = child.readListeningPort();
    ASSERT_GT(port, 0);

    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    const std::string token(32, 'e');
    const auto reply = client.Get("/v1/do.php?ac=getfuidsstatus&token=" + token + "&t=1");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, R"({"error_code":2})");
    // One access line per request, without the token.
    const std::string access = child.readLine();
    EXPECT_NE(access.find("127.0.0.1 GET /v1/do.php?ac=getfuidsstatus&token=*&t=1 200 in=0B out=16B "),
              std::string::npos)
        << access;
    EXPECT_EQ(access.find(token), std::string::npos) << access;
    // Through the named proxy the line names the address it forwards.
    ASSERT_TRUE(
        client.Get("/v1/do.php?ac=getfuidsstatus&token=0&t=2", {{"X-Forwarded-For", "10.1.2.3, 198.51.100.7"}}));
    const std::string forwarded = child.readLine();
    EXPECT_EQ(forwarded.rfind("198.51.100.7 GET /v1/do.php?ac=getfuidsstatus&token=*&t=2 200 ", 0), 0u) << forwarded;
    EXPECT_EQ(child.terminate(), 0);
}

TEST(GameServerExecutableTest, HelpOrBadCommandLineOrDatabase)
{
    KsTempDir folder;
    KsChildProcess help(GAMESERVER_EXECUTABLE, {"--help"});
    EXPECT_EQ(help.readLine().rfind("usage: vantorel-gameserver", 0), 0u);
    EXPECT_EQ(help.wait(), 0);
    EXPECT_EQ(KsChildProcess(GAMESERVER_EXECUTABLE, {"--listen", "127.0.0.1"}).wait(), 2);
    EXPECT_EQ(KsChildProcess(GAMESERVER_EXECUTABLE,
                             {"--listen", "127.0.0.1:0", "--db", folder.file("no/such/folder/game.db")})
                  .wait(),
              1);
}

}  // namespace
