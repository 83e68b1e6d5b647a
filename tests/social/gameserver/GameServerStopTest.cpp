#include "GameServerHarness.h"
#include "HangGuard.h"
#include "LoopbackConnection.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A stop ends at once every connection whose request has not all come, head
// or body, however long it may idle or take, with no answer and nothing
// stored; a request under way finishes with its answer.
TEST(GameServerStopTest, EndsUnreadRequestsAtOnceAndFinishesRequestsUnderWay)
{
    HangGuard guard(60s, "stopping a server with idle and half-sent requests");
    GameServerHarness harness;
    ServerLimits limits;
    limits.idleTimeout = limits.idleYield = limits.firstRequestYield = std::chrono::hours(1);
    limits.requestDeadline = std::chrono::hours(1);
    harness.restartWith(limits);

    const std::string token = harness.login("2002");
    ASSERT_FALSE(token.empty());
    const std::string host = " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const std::string poll = "GET /v1/do.php?ac=getfuidsstatus&token=0" + host;
    const std::string post = "POST /v1/do.php?ac=postfuids&token=" + token + host;
    struct Case {
        const char* what;
        std::string sent;
        bool answered;
    };
    const Case cases[] = {
        {"idle after an answer", poll + "\r\n", true},
        {"request line without its end", "GET /v1/do.php?ac=getfu", false},
        {"headers without their end", poll + "X-Pad: 1", false},
        {"body of a GET half sent", poll + "Content-Length: 100\r\n\r\n0123456789", false},
        {"POST with half its body", post + "Content-Length: 100\r\n\r\nfuids=7777", false},
        {"chunked POST with half a chunk", post + "Transfer-Encoding: chunked\r\n\r\ne\r\nfuids=7777", false},
    };
    std::vector<LoopbackConnection> stalled;
    for (const Case& c : cases) {
        stalled.emplace_back(harness.server().port());
        ASSERT_TRUE(stalled.back().send(c.sent)) << c.what;
    }
    ASSERT_TRUE(stalled.front().speaksOrCloses(10s));

    harness.network().grant("1001", "net-1001");
    harness.network().holdChecks();
    httplib::Client client("127.0.0.1", harness.server().port());
    client.set_read_timeout(60, 0);  // the guard bounds the wait
    auto login = std::async(std::launch::async,
                            [&] { return client.Get("/v1/do.php?ac=auth&uid=1001&sina_token=net-1001"); });
    const bool held = harness.network().awaitHeldChecks(1);
    auto stopped = std::async(std::launch::async, [&] { harness.server().stop(); });

    for (size_t i = 0; i < stalled.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        bool closed = false;
        const std::string received = stalled[i].readUntilClosed(20s, closed);
        EXPECT_TRUE(closed) << "the connection outlived the stop";
        EXPECT_EQ(received.rfind("HTTP/1.1 200 ", 0), cases[i].answered ? 0u : std::string::npos) << received;
        EXPECT_EQ(received.find("HTTP/1.1", 1), std::string::npos) << received;
    }
    harness.network().releaseChecks();
    EXPECT_TRUE(held);
    const httplib::Result answer = login.get();
    ASSERT_TRUE(answer) << "the login under way lost its answer";
    EXPECT_NE(answer->body.find("\"token\""), std::string::npos) << answer->body;
    stopped.get();
    EXPECT_EQ(harness.tables().find("|7777|"), std::string::npos) << "a half-sent body was stored";
}

// The server's end of a client's connection: the socket of this process
// whose peer is the client's socket; -1 when there is none yet.
int serverEndOf(const LoopbackConnection& client)
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(client.fd(), reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return -1;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        if (fd != client.fd() && ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0 &&
            peer.sin_family == AF_INET && peer.sin_port == local.sin_port &&
            peer.sin_addr.s_addr == local.sin_addr.s_addr)
            return fd;
    }
    return -1;
}

// A client that never reads its answers holds a stop for a short grace at
// most, however long a write may otherwise wait.
TEST(GameServerStopTest, AClientThatNeverReadsHoldsTheStopBriefly)
{
    HangGuard guard(240s, "stopping a server whose client never reads");
    GameServerHarness harness;
    ServerLimits limits;
    limits.writeTimeout = std::chrono::hours(1);
    harness.restartWith(limits);
    const std::string token = harness.login("2002");
    ASSERT_FALSE(token.empty());
    // 2000 friends make an answer of about 150 KB.
    harness.execute(
        "WITH RECURSIVE n(i) AS (SELECT 1000000001 UNION ALL SELECT i + 1 FROM n WHERE i < 1000002000)"
        " INSERT INTO friends(uid, fuid) SELECT '2002', i FROM n UNION ALL SELECT i, '2002' FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1000000001 UNION ALL SELECT i + 1 FROM n WHERE i < 1000002000)"
        " INSERT INTO statuses(uid, pos, gold, silver, dateline) SELECT i, 50, 20, 10, 1700000000 FROM n;");

    // Both ends' buffers fixed small (left to grow, they would take many
    // answers): the first answer can never leave whole.
    LoopbackConnection client(harness.server().port());
    int serverEnd = -1;
    for (int wait = 0; wait < 10000 && (serverEnd = serverEndOf(client)) < 0; ++wait)
        std::this_thread::sleep_for(1ms);
    ASSERT_GE(serverEnd, 0) << "the connection was not accepted";
    const int buffer = 16 * 1024;
    ASSERT_EQ(::setsockopt(serverEnd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer), 0);
    ASSERT_EQ(::setsockopt(client.fd(), SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer), 0);
    std::string requests;
    for (int i = 0; i < 99; ++i)
        requests += "GET /v1/do.php?ac=getfuidsstatus&token=" + token + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_TRUE(client.send(requests));
    ASSERT_TRUE(client.speaksOrCloses(60s)) << "no answer began";

    const auto began = std::chrono::steady_clock::now();
    auto stopped = std::async(std::launch::async, [&] { harness.server().stop(); });
    const bool inTime = stopped.wait_for(30s) == std::future_status::ready;
    const auto took = std::chrono::steady_clock::now() - began;
    client.close();  // ends a write still waiting, so a late stop ends too
    stopped.get();
    EXPECT_TRUE(inTime) << "the stop waited on the client for "
                        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

}  // namespace
