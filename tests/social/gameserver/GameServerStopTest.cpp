#include "GameServerHarness.h"
#include "HangGuard.h"
#include "LoopbackConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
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

}  // namespace
