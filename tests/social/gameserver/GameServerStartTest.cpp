#include "FakeTokenVerifier.h"
#include "GameServer.h"
#include "KsRunningThreads.h"
#include "KsTempDir.h"

#include <gtest/gtest.h>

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

}  // namespace
