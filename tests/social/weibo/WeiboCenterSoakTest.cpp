// Worker-thread results of the microblog driver (logins, refused tokens,
// friend ids, profiles) arriving in bursts while the main thread attaches and
// detaches the map and handles status replies. Run
// under ThreadSanitizer (preset "tsan") it looks for races and lock-order
// inversions; under the other presets it looks for crashes. Bounded: a fixed
// number of rounds, each worker stopping after its bursts.
#include "KsLoopbackPort.h"
#include "NetworkFrames.h"

#include "weibo/CTransSite.h"
#include "weibo/WeiboCenter.h"
#include "weibo/WeiboTestCaseHelper.h"

#include "nodes/KSLayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWorkers = 3;
constexpr int kBursts = 40;
constexpr int kRounds = 120;

TEST(WeiboCenterSoakTest, WorkerBurstsAgainstMapAttachAndDetach)
{
    NetworkFrames frames;
    CTransSite::initRegistry();
    CTransSite::setBaseAddress("http://127.0.0.1:" + std::to_string(ksClosedLoopbackPort()) + "/v1/do.php?");
    std::ofstream(frames.writable() + "weibo.dat")
        << R"({"ver":1,"posted":true,"upedinfo":true,"myuid":"1001","token":"t1","mirta_token":"g1"})" << "\n";
    auto* centre = new WeiboCenter(frames.writable());
    kestrel::KSLayer* map = kestrel::KSLayer::create();
    map->retain();

    std::atomic<int> running{kWorkers};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([centre, w, &running] {
            for (int i = 0; i < kBursts; ++i) {
                const std::string friendId = std::to_string(2000 + (i + w) % 7);
                if (i % 8 == 7)
                    centre->onTokenRejected(centre->session().id);
                centre->onLoginSuccess("1001", "t1", "3600", 1);
                centre->postFriendIds(("fuids=1002," + friendId).c_str(), i % 2);
                centre->onUserInfo(friendId.c_str(), "friend", "");
                centre->onUserInfoFailed(friendId.c_str(), 1);
                centre->queueAvatarReady(friendId);
                std::this_thread::yield();
            }
            --running;
        });
    }
    for (int round = 0; round < kRounds || running > 0; ++round) {
        if (round % 3 == 0)
            centre->attachMap(map);
        const std::string reply = R"({"rit":)" + std::to_string(200 + round % 5) + R"(,"friends":[{"uid":")" +
                                  std::to_string(2000 + round % 7) + R"(","pos":)" + std::to_string(round % 101) +
                                  R"(,"gold":1,"silver":2,"dateline":)" + std::to_string(round) + "}]}";
        centre->onFriendsStatusReply(reply.c_str());
        centre->onAvatarsReady(0.0f);
        EXPECT_LE(centre->getFriendsInMap(0, 1).size(), 2u);
        frames.frame(0.05);
        if (round % 3 == 2)
            centre->detachMap();
        if (round > 100000)
            break;
    }
    for (std::thread& worker : workers)
        worker.join();
    centre->detachMap();
    ASSERT_TRUE(frames.runUntil([] { return CTransSite::registryCount() == 0; }, 0.0));
    // The last burst logged in again after any refusal; the game token may be gone.
    EXPECT_EQ(centre->getLoginState(0), 0);
    centre->release();
    map->release();
    WeiboTestCaseHelper::destroyShared();
    CTransSite::destroyRegistry();
    CTransSite::setBaseAddress("");
}

} // namespace
