// The microblog driver and centre over a transfer engine that refuses or
// counts requests. Refusals are reported at once, on the thread that made
// them: inside the driver's own delegate on the worker, or inside a task on
// the main thread while the worker waits to post to it. Neither may hang the
// driver, the centre or the game's end. A long friend list must not fill the
// engine's queue.
#include "FilteringEngine.h"
#include "MicroblogTestWiring.h"
#include "HangGuard.h"
#include "KsLoopbackPort.h"
#include "NetworkFrames.h"

#include "FakeNetwork.h"

#include "weibo/CTransSite.h"
#include "weibo/WeiboCenter.h"
#include "weibo/WeiboFiles.h"
#include "weibo/WeiboTestCaseHelper.h"

#include "platform/MainThreadPost.h"

#include "nodes/KSNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

class DriverUnderLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CTransSite::initRegistry();
        // No game server: its requests fail at once and go to their retries.
        CTransSite::setBaseAddress("http://127.0.0.1:" + std::to_string(ksClosedLoopbackPort()) + "/v1/do.php?");
        m_net.state().addUser("1001", "alice");
        m_net.state().addUser("1002", "bob");
        m_net.state().makeFriends("1001", "1002");
        ASSERT_TRUE(m_net.start("127.0.0.1", 0));
        MicroblogTestWiring::loadSettings(m_net.baseUrl());
        WeiboTestCaseHelper::destroyShared();
        WeiboTestCaseHelper::setEngineFactory([this] {
            auto engine = std::make_shared<FilteringEngine>(m_refused);
            m_engine = engine;
            return engine;
        });
    }

    void TearDown() override
    {
        WeiboTestCaseHelper::setEngineFactory({});
        CTransSite::destroyRegistry();
        CTransSite::setBaseAddress("");
    }

    // What the game does at its end: the centre goes, then the driver core.
    void endCentre()
    {
        EXPECT_TRUE(m_frames.runUntil([] { return CTransSite::registryCount() == 0; }, 0.0));
        m_centre->release();
        WeiboTestCaseHelper::destroyShared();
    }

    NetworkFrames m_frames;
    FakeNetwork m_net;
    std::string m_refused = "/2/users/show.json";
    std::shared_ptr<FilteringEngine> m_engine;
    WeiboCenter* m_centre = nullptr;
};

TEST_F(DriverUnderLoadTest, TheOwnProfileRefusedInsideTheTokenAnswerIsRetriedAndTheGameEnds)
{
    HangGuard guard(60s, "a login whose own-profile request is refused");
    m_centre = new WeiboCenter(m_frames.writable());
    m_centre->requestAccessToken(m_net.state().issueCode("1001").c_str());
    // The refusal reaches the centre as a failed profile request, which it retries later.
    EXPECT_TRUE(m_frames.runUntil([&] { return m_centre->profileRetries("1001") == 1; }));
    EXPECT_EQ(m_centre->uid(), "1001");
    EXPECT_GE(m_engine->refusals(), 1);
    endCentre();
}

TEST_F(DriverUnderLoadTest, ARefusalInsideAMainThreadTaskWhileTheWorkerWaitsToPostToIt)
{
    HangGuard guard(60s, "a refusal inside a main-thread task");
    // Logged in as 1002 with a game token; no map yet, so nothing is asked.
    const std::string data = m_frames.writable() + WeiboCenter::kDataFile;
    std::ofstream(data) << R"({"ver":1,"posted":true,"upedinfo":true,"myuid":"1002","token":")"
                        << m_net.state().issueToken(FakeNetworkState::Network::First, "1002", 3600)
                        << R"(","mirta_token":"g1"})" << "\n";
    m_centre = new WeiboCenter(m_frames.writable());
    kestrel::KSNode* map = kestrel::KSNode::create();
    map->retain();

    const std::string code = m_net.state().issueCode("1001");
    bool ran = false;
    postToMain(0.0f, [&] {
        // The token answer logs 1001 in on the worker, inside the driver's
        // delegate, which then waits for this task to end to post its refresh.
        m_centre->requestAccessToken(code.c_str());
        const auto loggedIn = [&] {
            return m_frames.fileText(WeiboCenter::kDataFile).find(R"("myuid":"1001")") != std::string::npos;
        };
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!loggedIn() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        EXPECT_TRUE(loggedIn()) << "the worker never logged 1001 in";
        // The map's refresh asks for 1001's profile (no avatar yet): refused here.
        m_centre->attachMap(map);
        ran = true;
    });
    ASSERT_TRUE(m_frames.runUntil([&] { return ran; }));
    // Both refusals (the task's and the worker's own) reach the profile retries.
    EXPECT_TRUE(m_frames.runUntil([&] { return m_centre->profileRetries("1001") >= 2; }));
    m_centre->detachMap();
    map->release();
    endCentre();
}

TEST_F(DriverUnderLoadTest, EightyFriendsWithoutAvatarsAreAskedForAFewAtATime)
{
    m_refused.clear();
    m_net.setDelayForAll(20);
    std::string friends;
    for (int i = 0; i < 80; ++i) {
        const std::string uid = std::to_string(2000 + i);
        m_net.state().addUser(uid, "friend" + uid);
        friends += std::string(i ? "," : "") + R"({"uid":")" + uid + R"(","pos":)" + std::to_string(i + 1) +
                   R"(,"gold":1,"silver":1,"dateline":1})";
    }
    std::ofstream(m_frames.writable() + WeiboCenter::kDataFile)
        << R"({"ver":1,"posted":true,"upedinfo":true,"myuid":"1001","token":")"
        << m_net.state().issueToken(FakeNetworkState::Network::First, "1001", 3600) << R"(","mirta_token":"g1"})"
        << "\n";
    m_centre = new WeiboCenter(m_frames.writable());
    std::ofstream(WeiboFiles::avatarPath(m_frames.writable(), "1001")) << "head";
    kestrel::KSNode* map = kestrel::KSNode::create();
    map->retain();
    m_centre->attachMap(map);

    m_centre->onFriendsStatusReply((R"({"error_code":0,"friends":[)" + friends + "]}").c_str());
    // Five went; the worker may have answered some of them already, but only
    // this thread sends the next ones.
    EXPECT_EQ(m_centre->profilesWaiting(), 80 - WeiboCenter::kProfilesUnderWay);
    // Every friend's head arrives, while the engine holds at most five
    // profiles (and the friend ids).
    EXPECT_TRUE(m_frames.runUntil([&] {
        const auto entries = m_centre->perLevelFriends();
        return std::all_of(entries.begin(), entries.end(), [](const FRIENDS_IN_MAP& e) { return e.infoState == 3; });
    }));
    EXPECT_EQ(m_centre->perLevelFriends().size(), 80u);
    EXPECT_LE(m_engine->mostCountedUnderWay(), static_cast<int>(WeiboCenter::kProfilesUnderWay));
    EXPECT_LE(m_engine->mostUnderWay(), static_cast<int>(WeiboCenter::kProfilesUnderWay) + 1);
    EXPECT_EQ(m_centre->profilesUnderWay() + m_centre->profilesWaiting(), 0u);
    EXPECT_EQ(m_net.requestsTo("/2/users/show.json").size(), 80u);
    m_centre->detachMap();
    map->release();
    endCentre();
}

} // namespace
