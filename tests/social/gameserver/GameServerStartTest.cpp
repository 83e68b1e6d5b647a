#include "ExhaustedDescriptors.h"
#include "FakeTokenVerifier.h"
#include "GameServer.h"
#include "HangGuard.h"
#include "KsRunningThreads.h"
#include "KsTempDir.h"

#include <httplib.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The first client to connect once start() has returned finds its workers
// waiting: were they still starting (seconds, on a busy machine under a
// thread sanitizer), that wait would count against the client's time-out.
TEST(GameServerStartTest, EveryWorkerIsUpWhenStartReturns)
{
    KsTempDir folder;
    GameServer server(folder.file("game.db"), 600, std::make_shared<FakeTokenVerifier>());
    const size_t before = ksRunningThreads().size();
    ASSERT_TRUE(server.start("127.0.0.1", 0));
    // The accept loop's thread and the workers; the lingering closer's too.
    EXPECT_GE(ksRunningThreads().size(), before + 1 + ServerLimits().workers);
}

// A start short of a descriptor it needs (the listening socket, the accept
// loop's wake descriptor, the lingering closer's, those a login takes: its
// connection and its token check) fails at once and says which, leaving
// nothing open or running: a loop or closer that could never be woken would
// hang the stop, and a server with no descriptor for a client would say it
// listens and answer nobody. Given them all, it starts and stops.
TEST(GameServerStartTest, AStartShortOfDescriptorsFailsAndSaysWhy)
{
    HangGuard guard(30s, "game servers starting short of descriptors");
    struct Case {
        size_t spare;
        const char* error;  // nullptr: it starts
        size_t toGive;  // above the limit, for a refusal at the limit
    };
    const Case cases[] = {
        {0, "Too many open files", 0},
        {1, "cannot make the listener's wake descriptor: Too many open files", 0},
        {2, "cannot make the lingering closer's wake descriptor: Too many open files", 0},
        {3, " open descriptors leave too few for a connection and its token check: give it at least ", 2},
        {4, " open descriptors leave too few for a connection and its token check: give it at least ", 1},
        {5, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spare);
        KsTempDir folder;
        GameServer server(folder.file("game.db"), 600, std::make_shared<FakeTokenVerifier>());
        const size_t open = ExhaustedDescriptors::open();
        const size_t running = ksRunningThreads().size();
        bool started = false;
        std::string error = c.error ? c.error : "";
        {
            const ExhaustedDescriptors exhausted(c.spare);
            ASSERT_TRUE(exhausted.lowered());
            started = server.start("127.0.0.1", 0);
            if (c.toGive > 0)
                error = std::to_string(exhausted.limit()) + error + std::to_string(exhausted.limit() + c.toGive);
        }
        if (!c.error) {
            EXPECT_TRUE(started) << server.startError();
            server.stop();
            continue;
        }
        EXPECT_FALSE(started);
        EXPECT_EQ(server.startError(), error);
        EXPECT_EQ(ExhaustedDescriptors::open(), open) << "a descriptor was left open";
        EXPECT_EQ(ksRunningThreads().size(), running) << "a thread was left running";
        // Nothing of the failed start stands in the way of the next.
        ASSERT_TRUE(server.start("127.0.0.1", 0)) << server.startError();
        httplib::Client client("127.0.0.1", server.port());
        const auto reply = client.Get("/v1/do.php?ac=getfuidsstatus&token=00&t=1");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->body, R"({"error_code":2})");
    }
}

}  // namespace
