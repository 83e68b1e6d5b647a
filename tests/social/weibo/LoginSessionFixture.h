#pragma once

// alice's login over the real driver, centre, game server and fake network,
// for tests of answers that arrive after the login they were asked for has
// changed. The client sends one request at a time, so answers to requests
// sent before a logout or a new login often arrive after it: they are held
// at the fake network across the change and let go after.
#include "FilteringEngine.h"
#include "HangGuard.h"
#include "KsTempDir.h"
#include "MicroblogTestWiring.h"
#include "NetworkFrames.h"
#include "ThreadRecordingNode.h"

#include "FakeNetwork.h"
#include "GameServer.h"
#include "GameStore.h"
#include "NetworkTokenVerifier.h"

#include "weibo/CTransSite.h"
#include "weibo/WeiboCenter.h"
#include "weibo/WeiboFiles.h"

#include "platform/BridgeFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

inline constexpr int kFriends = 20;
inline const std::string kShow = "/2/users/show.json";
inline const std::string kIds = "/2/friendships/friends/bilateral/ids.json";

// The network holds its next `times` answers of a route.
inline FakeRouteFault held(int times)
{
    FakeRouteFault fault;
    fault.hold = true;
    fault.times = times;
    return fault;
}

// The same, each answer refusing the access token.
inline FakeRouteFault refusedToken(int times)
{
    FakeRouteFault fault = held(times);
    fault.status = 401;
    fault.body = R"({"error":"expired_token","error_code":21327,"request":"/2/users/show.json"})";
    return fault;
}

// alice (1001) and twenty friends who play, none with a picture here yet,
// on the fake network and the game server; the map is attached.
class LoginSessionTest : public ::testing::Test {
public:
    void SetUp() override
    {
        CTransSite::initRegistry();
        m_net.state().addUser("1001", "alice");
        GameStore store(m_serverFolder.file("game.db"));
        for (int i = 0; i < kFriends; ++i) {
            const std::string uid = std::to_string(2000 + i);
            m_net.state().addUser(uid, "friend" + uid);
            m_net.state().makeFriends("1001", uid);
            store.replaceFriends(uid, {"1001"});
            store.setStatus(uid, PlayerStatus{10 + i, 1, 1}, 300 + i);
        }
        ASSERT_TRUE(m_net.start("127.0.0.1", 0));
        m_server = std::make_unique<GameServer>(m_serverFolder.file("game.db"), 30,
                                                std::make_shared<NetworkTokenVerifier>(m_net.baseUrl() + "/"));
        m_server->setAccessLog([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_serverLines.push_back(line);
        });
        ASSERT_TRUE(m_server->start("127.0.0.1", 0));
        CTransSite::setBaseAddress("http://127.0.0.1:" + std::to_string(m_server->port()) + "/v1/do.php?");
        MicroblogTestWiring::loadSettings(m_net.baseUrl());
        MicroblogTestWiring::useFilteringEngines(m_engine);
        BridgeReceivers::shared().startSinaLogin = [this] { ++m_pages; };
        // The player's own picture is here already: only the friends' are asked for.
        WeiboFiles::writeProfile(m_frames.writable(), "1001", m_net.baseUrl() + "/avatars/1001.jpg", "alice");
        WeiboFiles::writePrivateFile(WeiboFiles::avatarPath(m_frames.writable(), "1001"), "head");
        m_centre = new WeiboCenter(m_frames.writable());
        m_centre->setLoginPageGate([] { return true; });
        m_map = ThreadRecordingNode::create();
        m_map->retain();
        m_centre->attachMap(m_map);
    }

    void TearDown() override
    {
        m_net.clearFaults();
        m_net.releaseHeld();
        m_centre->detachMap();
        EXPECT_TRUE(m_frames.runUntil([this] { return CTransSite::registryCount() == 0 && m_engine->idle(); }, 0.0));
        m_centre->release();
        m_map->release();
        MicroblogTestWiring::reset();
        m_server.reset();
    }

    // alice's login page: her code traded for a token, then the game server's.
    void logIn()
    {
        m_centre->requestAccessToken(m_net.state().issueCode("1001").c_str());
        ASSERT_TRUE(m_frames.runUntil([this] { return m_centre->getLoginState(1) == 0; }));
    }
    void waitForHeld()
    {
        ASSERT_TRUE(m_frames.runUntil([this] { return m_net.heldAnswers() > 0; }));
    }
    // alice's code on its way to a token, its answer held by the network;
    // the transfer waits for it longer than runUntil does.
    void holdAlicesExchange()
    {
        m_engine->patient();
        FakeRouteFault hold;
        hold.hold = true;
        hold.times = 1;
        m_net.setFault("/oauth2/access_token", hold);
        m_centre->requestAccessToken(m_net.state().issueCode("1001").c_str());
        waitForHeld();
    }
    // Lets the held answers go, and those the fault would still hold.
    void releaseAll() { m_net.endHolds(); }
    size_t serverLines(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<size_t>(std::count_if(m_serverLines.begin(), m_serverLines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }
    bool everyHeadWritten()
    {
        for (int i = 0; i < kFriends; ++i) {
            if (!std::filesystem::exists(WeiboFiles::avatarPath(m_frames.writable(), std::to_string(2000 + i))))
                return false;
        }
        const auto entries = m_centre->perLevelFriends();
        return entries.size() == kFriends &&
               std::all_of(entries.begin(), entries.end(), [](const FRIENDS_IN_MAP& e) { return e.infoState == 3; });
    }
    // Requests of the fake network that carried the access token.
    size_t requestsWith(const std::string& token)
    {
        const std::vector<FakeRequest> all = m_net.requests();
        return static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](const FakeRequest& request) {
            const auto used = request.params.find("access_token");
            return used != request.params.end() && used->second == token;
        }));
    }
    // Profile requests of the fake network, by uid (and token when given).
    std::map<std::string, int> profilesAsked(const std::string& token = "")
    {
        std::map<std::string, int> asked;
        for (const FakeRequest& request : m_net.requestsTo(kShow)) {
            const auto used = request.params.find("access_token");
            if (token.empty() || (used != request.params.end() && used->second == token))
                ++asked[request.params.find("uid")->second];
        }
        return asked;
    }

    NetworkFrames m_frames;
    KsTempDir m_serverFolder;
    FakeNetwork m_net;
    // Before the server, whose threads write them until it is gone.
    std::mutex m_mutex;
    std::vector<std::string> m_serverLines;
    std::unique_ptr<GameServer> m_server;
    std::shared_ptr<FilteringEngine> m_engine;
    WeiboCenter* m_centre = nullptr;
    ThreadRecordingNode* m_map = nullptr;
    int m_pages = 0;
    HangGuard m_guard{std::chrono::seconds(300), "answers of an earlier login"};
};
