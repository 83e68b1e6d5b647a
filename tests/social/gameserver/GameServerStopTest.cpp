#include "GameServerHarness.h"
#include "HangGuard.h"
#include "LoopbackConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

using namespace std::chrono_literals;

namespace {

// A stop ends connections waiting for their next request at once, however
// long they may idle, and lets a request under way finish with its answer.
TEST(GameServerStopTest, EndsIdleConnectionsAtOnceAndFinishesRequestsUnderWay)
{
    HangGuard guard(60s, "stopping a server with an idle connection");
    GameServerHarness harness;
    ServerLimits limits;
    limits.idleTimeout = limits.idleYield = limits.firstRequestYield = std::chrono::hours(1);
    harness.restartWith(limits);

    const LoopbackConnection idle(harness.server().port());
    ASSERT_TRUE(idle.send("GET /v1/do.php?ac=getfuidsstatus&token=0 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    ASSERT_TRUE(idle.speaksOrCloses(10s));

    harness.network().grant("1001", "net-1001");
    harness.network().holdChecks();
    httplib::Client client("127.0.0.1", harness.server().port());
    client.set_read_timeout(60, 0);  // the guard bounds the wait
    auto login = std::async(std::launch::async,
                            [&] { return client.Get("/v1/do.php?ac=auth&uid=1001&sina_token=net-1001"); });
    const bool held = harness.network().awaitHeldChecks(1);
    auto stopped = std::async(std::launch::async, [&] { harness.server().stop(); });

    bool closed = false;
    const std::string received = idle.readUntilClosed(20s, closed);
    EXPECT_TRUE(closed) << "the idle connection outlived the stop";
    EXPECT_EQ(received.find("HTTP/1.1", 1), std::string::npos) << received;
    harness.network().releaseChecks();
    EXPECT_TRUE(held);
    const httplib::Result answer = login.get();
    ASSERT_TRUE(answer) << "the login under way lost its answer";
    EXPECT_NE(answer->body.find("\"token\""), std::string::npos) << answer->body;
    stopped.get();
}

}  // namespace
