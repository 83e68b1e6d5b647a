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

// A stop ends at once every connection whose request has not been read yet,
// however long it may idle or take, and lets a request under way finish
// with its answer.
TEST(GameServerStopTest, EndsUnreadRequestsAtOnceAndFinishesRequestsUnderWay)
{
    HangGuard guard(60s, "stopping a server with idle and half-sent requests");
    GameServerHarness harness;
    ServerLimits limits;
    limits.idleTimeout = limits.idleYield = limits.firstRequestYield = std::chrono::hours(1);
    limits.requestDeadline = std::chrono::hours(1);
    harness.restartWith(limits);

    const std::string poll = "GET /v1/do.php?ac=getfuidsstatus&token=0 HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    struct Case {
        const char* what;
        std::string sent;
    };
    const Case cases[] = {
        {"idle after an answer", poll + "\r\n"},
        {"request line without its end", "GET /v1/do.php?ac=getfu"},
        {"headers without their end", poll + "X-Pad: 1"},
        {"unread body half sent", poll + "Content-Length: 100\r\n\r\n0123456789"},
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
        EXPECT_EQ(received.find("HTTP/1.1", 1), std::string::npos) << received;
    }
    harness.network().releaseChecks();
    EXPECT_TRUE(held);
    const httplib::Result answer = login.get();
    ASSERT_TRUE(answer) << "the login under way lost its answer";
    EXPECT_NE(answer->body.find("\"token\""), std::string::npos) << answer->body;
    stopped.get();
}

}  // namespace
