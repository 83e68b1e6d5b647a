#include "HangGuard.h"
#include "KsChildProcess.h"
#include "KsTempDir.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <thread>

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

// A second stop signal ends the program at once, while the first still
// waits for a request under way: here a login whose token check the
// network never answers.
TEST(GameServerExecutableTest, ASecondStopSignalEndsItAtOnce)
{
    HangGuard guard(std::chrono::seconds(60), "the game server ending on a second signal");
    const int network = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(network, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(network, 4), 0);
    ASSERT_EQ(::getsockname(network, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string api = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";

    KsTempDir folder;
    KsChildProcess child(GAMESERVER_EXECUTABLE,
                         {"--listen", "127.0.0.1:0", "--db", folder.file("game.db"), "--network-api", api});
    const int port = child.readListeningPort();
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30);
    std::thread login([&] { client.Get("/v1/do.php?ac=auth&uid=1001&sina_token=net-1001"); });
    pollfd checking{network, POLLIN, 0};
    const bool held = ::poll(&checking, 1, 30000) == 1;
    const int check = held ? ::accept(network, nullptr, nullptr) : -1;
    ::kill(child.pid(), SIGTERM);
    // Two signals sent at once may arrive as one: the second follows the first's notice.
    std::string line;
    do
        line = child.readLine();
    while (!line.empty() && line.rfind("stopping", 0) != 0);
    ::kill(child.pid(), SIGTERM);
    const int status = child.wait();
    login.join();
    ::close(check);
    ::close(network);
    EXPECT_TRUE(held) << "the token check never reached the network";
    EXPECT_EQ(status, 1) << "the program waited for the login under way";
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
