#include "NetworkFrames.h"
#include "SpyCentre.h"

#include "FakeNetwork.h"
#include "GameServer.h"
#include "TokenVerifier.h"

#include "weibo/CTransSite.h"

#include "extensions/network/KSHttpRequest.h"
#include "extensions/network/KSHttpResponse.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;
using kestrel::extension::KSHttpRequest;
using kestrel::extension::KSHttpResponse;

namespace {

// Grants "net-<uid>" to its uid.
class GrantingVerifier : public TokenVerifier {
public:
    Result verify(const std::string& uid, const std::string& token) override
    {
        return token == "net-" + uid ? Result::Verified : Result::Refused;
    }
};

std::string afterColon(const std::string& call)
{
    return call.substr(call.find(':') + 1);
}

class CTransSiteTest : public ::testing::Test {
protected:
    void SetUp() override { CTransSite::initRegistry(); }
    void TearDown() override
    {
        CTransSite::destroyRegistry();
        CTransSite::setBaseAddress("");
        m_spy->release();
    }

    // Runs frames until the spy has `count` calls.
    bool waitForCalls(size_t count)
    {
        return m_frames.runUntil([&] { return m_spy->calls.size() >= count; });
    }

    NetworkFrames m_frames;
    SpyCentre* m_spy = new SpyCentre();
};

TEST_F(CTransSiteTest, RequestShapesAsTheGameServerLogsThem)
{
    KsTempDir folder;
    std::mutex mutex;
    std::vector<std::string> lines;
    GameServer server(folder.file("game.db"), 60, std::make_shared<GrantingVerifier>());
    server.setAccessLog([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    });
    ASSERT_TRUE(server.start("127.0.0.1", 0));
    CTransSite::setBaseAddress("http://127.0.0.1:" + std::to_string(server.port()) + "/v1/do.php?");
    // The server logs a request once its answer has gone: the next request
    // waits for that line, so that the lines come in the order sent.
    auto answeredAndLogged = [&](size_t count) {
        return waitForCalls(count) && m_frames.runUntil([&] {
                   std::lock_guard<std::mutex> lock(mutex);
                   return lines.size() >= count;
               });
    };

    std::vector<std::string> expected;
    expected.push_back("GET /v1/do.php?ac=auth&uid=1001&sina_token=*&t=" + std::to_string(m_frames.nowSeconds()) +
                       " 200 in=0B ");
    CTransSite::create(m_spy, 0, "1001", "net-1001", "")->auth();
    ASSERT_TRUE(answeredAndLogged(1));
    Json::Value reply;
    ASSERT_TRUE(Json::Reader().parse(afterColon(m_spy->calls[0]), reply)) << m_spy->calls[0];
    const std::string gameToken = reply["token"].asString();
    ASSERT_EQ(gameToken.size(), 32u);

    expected.push_back("GET /v1/do.php?ac=getfuidsstatus&token=*&t=" + std::to_string(m_frames.nowSeconds()) +
                       " 200 in=0B ");
    CTransSite::create(m_spy, 0, "1001", "net-1001", gameToken)->getFuidsStatus();
    ASSERT_TRUE(answeredAndLogged(2));
    // Bodies go out with their terminating zero byte and no time suffix.
    expected.push_back("POST /v1/do.php?ac=postfuids&token=* 200 in=10B ");
    CTransSite::create(m_spy, 0, "1001", "net-1001", gameToken)->postFuids("fuids=1,2");
    ASSERT_TRUE(answeredAndLogged(3));
    expected.push_back("POST /v1/do.php?ac=upstatus&token=* 200 in=37B ");
    CTransSite::create(m_spy, 0, "1001", "net-1001", gameToken)->upStatus(R"(status={"pos":3,"gold":2,"silver":1})");
    ASSERT_TRUE(answeredAndLogged(4));
    // Values are percent-encoded: the '&' in the uid starts no item of its own
    // (the log masks a uid that is not digits).
    expected.push_back("GET /v1/do.php?ac=auth&uid=*&sina_token=*&t=" + std::to_string(m_frames.nowSeconds()) +
                       " 200 in=0B ");
    CTransSite::create(m_spy, 0, "1 2&x", "a b", "")->auth();
    ASSERT_TRUE(answeredAndLogged(5));

    EXPECT_EQ(afterColon(m_spy->calls[1]).rfind(R"({"error_code":0,"friends":[],"rit":60})", 0), 0u) << m_spy->calls[1];
    EXPECT_EQ(m_spy->calls[2], R"(onPostFriendIdsReply:{"error_code":0})");
    EXPECT_EQ(m_spy->calls[3], R"(onUploadStatusReply:{"error_code":0})");
    EXPECT_EQ(m_spy->calls[4], R"(onAuthReply:{"error_code":3})");
    server.stop();
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i] << "\nwanted " << expected[i];
        EXPECT_EQ(lines[i].find(gameToken), std::string::npos) << lines[i];
    }
    EXPECT_EQ(CTransSite::registryCount(), 0u);
}

TEST_F(CTransSiteTest, RoutingTable)
{
    const struct {
        int kind;
        bool succeeded;
        const char* body;  // null: no body
        const char* call;  // empty: none
        int status = 0;    // 0: 200 when succeeded
    } cases[] = {
        {CTransSite::kAuth, true, "T", "onAuthReply:T"},
        {CTransSite::kAuth, true, nullptr, "retryAuth:0"},
        {CTransSite::kAuth, false, "T", "retryAuth:0"},
        {CTransSite::kFriendsStatus, true, "T", "onFriendsStatusReply:T"},
        {CTransSite::kFriendsStatus, true, nullptr, ""},
        {CTransSite::kFriendsStatus, false, nullptr, "retryFriendsStatus:0"},
        {CTransSite::kPostFriendIds, true, "T", "onPostFriendIdsReply:T"},
        {CTransSite::kPostFriendIds, true, nullptr, "onPostFriendIdsReply:null"},
        {CTransSite::kPostFriendIds, false, "T", "retryPostFriendIds:0"},
        {CTransSite::kUploadStatus, true, "T", "onUploadStatusReply:T"},
        {CTransSite::kUploadStatus, true, nullptr, "onUploadStatusReply:null"},
        {CTransSite::kUploadStatus, false, nullptr, "retryUploadStatus:1"},
        // A proxy's error page: the game server never answered.
        {CTransSite::kAuth, true, "<html>502</html>", "retryAuth:0", 502},
        {CTransSite::kFriendsStatus, true, "<html>502</html>", "retryFriendsStatus:0", 502},
        {CTransSite::kPostFriendIds, true, "<html>502</html>", "retryPostFriendIds:0", 502},
        {CTransSite::kUploadStatus, true, "<html>504</html>", "retryUploadStatus:1", 504},
        {CTransSite::kPostFriendIds, true, "plain", "onPostFriendIdsReply:plain", 404},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::to_string(entry.kind) + (entry.succeeded ? " ok " : " failed ") +
                     (entry.body ? entry.body : "no body"));
        m_spy->calls.clear();
        CTransSite* site = CTransSite::create(m_spy, entry.kind, "1", "t", "g");
        auto* request = new KSHttpRequest();
        auto* response = new KSHttpResponse(request);
        response->setSucceed(entry.succeeded);
        response->setResponseCode(entry.status ? entry.status : entry.succeeded ? 200 : 0);
        if (entry.body)
            response->getResponseData()->assign(entry.body, entry.body + std::strlen(entry.body));
        site->onResponse(nullptr, response);
        response->release();
        request->release();
        EXPECT_EQ(m_spy->calls, entry.call[0] ? std::vector<std::string>{entry.call} : std::vector<std::string>{});
        EXPECT_EQ(CTransSite::registryCount(), 0u);
    }

    // A request that cannot be sent is never left registered: its failure is routed.
    m_spy->calls.clear();
    CTransSite::create(m_spy, CTransSite::kFriendsStatus, "1", "t", "g")->send("", nullptr);
    EXPECT_EQ(m_spy->calls, std::vector<std::string>{"retryFriendsStatus:0"});
    CTransSite::create(nullptr, CTransSite::kAuth, "1", "t", "g")->send("", nullptr);
    EXPECT_EQ(CTransSite::registryCount(), 0u);
}

TEST_F(CTransSiteTest, AvatarDownloadsResendSixTimesTenSecondsApartAndWriteOnlyGoodPictures)
{
    FakeNetwork network;
    network.state().addUser("1002", "bob");
    ASSERT_TRUE(network.start("127.0.0.1", 0));
    FakeRouteFault empty;
    empty.emptyBody = true;
    network.setFault("/avatars/<uid>.jpg", empty);

    const std::string avatarFile = m_frames.writable() + "head/1002.jpg";
    CTransSite* site = CTransSite::create(m_spy, CTransSite::kAvatar, "1002", "", "");
    site->download(network.baseUrl() + "/avatars/1002.jpg");
    // Each answer is handled with the clock standing still; then the clock
    // jumps to just before the resend is due and creeps on, so the gaps
    // measure the resend delay rather than this machine's speed.
    for (size_t sent = 1; sent <= 6; ++sent) {
        ASSERT_TRUE(m_frames.runUntil([&] { return network.requests().size() >= sent; }, 0.001)) << sent;
        ASSERT_TRUE(m_frames.runUntil([&] {
            // Handled: the resend is counted, or after the last try the request is gone.
            return sent == 6 ? CTransSite::registryCount() == 0 : site->resendCount() >= static_cast<int>(sent);
        }, 0.0)) << sent;
        if (sent < 6)
            m_frames.frame(CTransSite::kResendDelay - 0.01);
    }
    const auto tries = network.requestsTo("/avatars/1002.jpg");
    ASSERT_EQ(tries.size(), 6u);
    for (size_t i = 0; i < tries.size(); ++i) {
        // No query in the address: the time suffix starts one.
        ASSERT_EQ(tries[i].target.rfind("/avatars/1002.jpg?t=", 0), 0u) << tries[i].target;
        if (i > 0) {
            const long gap = std::stol(tries[i].params.find("t")->second) - std::stol(tries[i - 1].params.find("t")->second);
            // 10 s after the failed answer; whole seconds in the suffix.
            EXPECT_GE(gap, 10);
            EXPECT_LE(gap, 11);
        }
    }
    EXPECT_FALSE(fs::exists(avatarFile));
    // Then the centre is told the picture cannot be had.
    EXPECT_EQ(m_spy->calls, std::vector<std::string>{"onAvatarFailed:1002"});
    m_spy->calls.clear();

    // A good answer writes the picture and tells the centre; a 404 writes nothing.
    network.clearFaults();
    CTransSite::create(m_spy, CTransSite::kAvatar, "1002", "", "")->download(network.baseUrl() + "/avatars/1002.jpg");
    CTransSite::create(m_spy, CTransSite::kAvatar, "9999", "", "")->download(network.baseUrl() + "/avatars/9999.jpg");
    // A uid that is not digits never reaches a path or the network.
    CTransSite::create(m_spy, CTransSite::kAvatar, "../x", "", "")->download(network.baseUrl() + "/avatars/1002.jpg");
    ASSERT_TRUE(m_frames.runUntil([] { return CTransSite::registryCount() == 0; }, 0.05));
    EXPECT_EQ(network.requestsTo("/avatars/1002.jpg").size(), 7u);
    EXPECT_EQ(network.requestsTo("/avatars/9999.jpg").size(), 6u);
    std::sort(m_spy->calls.begin(), m_spy->calls.end());
    EXPECT_EQ(m_spy->calls, (std::vector<std::string>{"onAvatarFailed:../x", "onAvatarFailed:9999", "onAvatarsReady:",
                                                      "queueAvatarReady:1002"}));
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(m_frames.writable()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, (std::vector<std::string>{"head", "1002.jpg"}));
}

}  // namespace
