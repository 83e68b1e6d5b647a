// Requests the transfer engine refuses are reported at once, on the thread
// that made them: inside the driver's own delegate on the worker, or inside a
// task on the main thread while the worker waits to post to it. Neither may
// hang the driver, the centre or the game's end.
#include "FilteringEngine.h"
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
#include "support/KSSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

class DriverRefusalTest : public ::testing::Test {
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
        kestrel::KSSettings::shared()->loadText(R"({"microblog":{"apiBase":")" + m_net.baseUrl() +
                                                R"(/","appKey":"1234567890","appSecret":"0123456789abcdef",)"
                                                R"("redirect":"http://game.test/sina2/callback"}})");
        WeiboTestCaseHelper::destroyShared();
        WeiboTestCaseHelper::setEngineFactory([this] {
            auto engine = std::make_shared<FilteringEngine>("/2/users/show.json");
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
    std::shared_ptr<FilteringEngine> m_engine;
    WeiboCenter* m_centre = nullptr;
};

TEST_F(DriverRefusalTest, TheOwnProfileRefusedInsideTheTokenAnswerIsRetriedAndTheGameEnds)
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

TEST_F(DriverRefusalTest, ARefusalInsideAMainThreadTaskWhileTheWorkerWaitsToPostToIt)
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
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (m_frames.fileText(WeiboCenter::kDataFile).find(R"("myuid":"1001")") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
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

} // namespace
