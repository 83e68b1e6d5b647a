/*
 * Runs the fake social network and the game server as child processes, then logs two players in
 * through the network's authorization-code flow and the game's auth call. It checks that one
 * player's uploaded status reaches the other, who is a friend, through the game server. Each
 * Player owns a SpyCentre whose calls collect the replies in order, so reply(player, n) waits for
 * the n-th one. CTransSite's base address points at the game server; it is reset along with the
 * registry in TearDown. Both processes' logs are then checked: tokens were verified with the
 * network and neither log shows one.
 */
#include "KsChildProcess.h"
#include "NetworkFrames.h"
#include "SpyCentre.h"

#include "weibo/CTransSite.h"

#include <httplib.h>
#include <json/json.h>

#include <gtest/gtest.h>

namespace {

// Callers index fields directly, so turning every bad reply into an empty object makes a missing
// field read as an empty string or zero.
Json::Value parse(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // A failure or a damaged reply reads as an empty object.
    if (!reader->parse(text.data(), text.data() + text.size(), &value, nullptr) || !value.isObject())
        return Json::Value(Json::objectValue);
    return value;
}

// One player's game: a login on the fake network (as the login page and the
// client library do) and the game-server client.
struct Player {
    std::string uid;
    std::string accessToken;
    std::string gameToken;
    // Each player holds its own centre, passes it to every CTransSite the test creates for that
    // player, and releases it on destruction.
    SpyCentre* centre = new SpyCentre();

    ~Player() { centre->release(); }
};

class EndToEndTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Clears the static CTransSite state, so a later test neither finds left-over sites nor
        // sends to this test's server.
        CTransSite::destroyRegistry();
        CTransSite::setBaseAddress("");
    }

    // The last reply of the player's centre once it has `count` calls.
    std::string reply(Player& player, size_t count)
    {
        // The count covers every reply the centre has had so far: auth is 1 and each later call
        // adds one. On a time-out the failure names the uid and an empty string comes back, which
        // parse turns into an empty object.
        EXPECT_TRUE(m_frames.runUntil([&] { return player.centre->calls.size() >= count; })) << player.uid;
        if (player.centre->calls.size() < count)
            return {};
        const std::string& call = player.centre->calls[count - 1];
        // The reply follows the first colon. With no colon, find gives npos, npos + 1 wraps to 0,
        // and the whole entry is returned.
        return call.substr(call.find(':') + 1);
    }

    void logIn(Player& player, httplib::Client& network)
    {
        // The login page's button, then the code traded for a token.
        const auto page = network.Post("/oauth2/authorize", httplib::Params{{"uid", player.uid},
                                                                            {"redirect_uri", "http://game.test/cb"}});
        ASSERT_TRUE(page);
        const std::string location = page->get_header_value("Location");
        // Everything after "code=" is taken as the code, so the code must be the last field of the
        // redirect.
        const std::string code = location.substr(location.find("code=") + 5);
        const auto token = network.Post("/oauth2/access_token",
                                        httplib::Params{{"grant_type", "authorization_code"}, {"code", code}});
        ASSERT_TRUE(token);
        player.accessToken = parse(token->body)["access_token"].asString();
        ASSERT_FALSE(player.accessToken.empty());

        // The game's auth, sent with an empty game token, is the player's first centre call; its
        // reply carries the 32-character game token that every later call uses.
        CTransSite::create(player.centre, 0, player.uid, player.accessToken, "")->auth();
        player.gameToken = parse(reply(player, 1))["token"].asString();
        ASSERT_EQ(player.gameToken.size(), 32u);
    }

    // "fuids=..." from the network's bilateral ids, as the driver builds it.
    std::string friendIds(const Player& player, httplib::Client& network)
    {
        const auto answer = network.Get("/2/friendships/friends/bilateral/ids.json?access_token=" +
                                        player.accessToken + "&uid=" + player.uid);
        std::string body = "fuids=";
        const Json::Value ids = parse(answer ? answer->body : "")["ids"];
        for (Json::ArrayIndex i = 0; i < ids.size(); ++i)
            body += (i ? "," : "") + std::to_string(ids[i].asUInt64());
        return body;
    }

    NetworkFrames m_frames;
};

TEST_F(EndToEndTest, TwoPlayersSeeEachOtherThroughTheGameServerAndTheFakeNetwork)
{
    KsTempDir folder;
    // Only 1001 and 1002 are friends, so alice's list holds just bob and carol appears in no
    // status.
    KsChildProcess fakeNetwork(FAKENET_EXECUTABLE, {"--listen", "127.0.0.1:0", "--users", "1001:alice,1002:bob,1003:carol",
                                                    "--friends", "1001-1002"});
    const int networkPort = fakeNetwork.readListeningPort();
    ASSERT_GT(networkPort, 0);
    const std::string networkApi = "http://127.0.0.1:" + std::to_string(networkPort) + "/";
    KsChildProcess gameServer(GAMESERVER_EXECUTABLE, {"--listen", "127.0.0.1:0", "--db", folder.file("game.db"),
                                                      "--rit", "30", "--network-api", networkApi});
    const int serverPort = gameServer.readListeningPort();
    ASSERT_GT(serverPort, 0);
    // Every CTransSite request after this goes to this query prefix on the game server.
    CTransSite::setBaseAddress("http://127.0.0.1:" + std::to_string(serverPort) + "/v1/do.php?");
    httplib::Client network("127.0.0.1", networkPort);
    // As long as the game's client waits here: a busy machine's pause is no failure.
    network.set_read_timeout(30, 0);

    Player a;
    a.uid = "1001";
    Player b;
    b.uid = "1002";
    logIn(a, network);
    logIn(b, network);

    // A fresh site carrying the game token; for a, this is centre call 2 after auth.
    CTransSite::create(a.centre, 0, a.uid, a.accessToken, a.gameToken)->postFuids(friendIds(a, network));
    EXPECT_EQ(reply(a, 2), R"({"error_code":0})");
    CTransSite::create(b.centre, 0, b.uid, b.accessToken, b.gameToken)->postFuids(friendIds(b, network));
    EXPECT_EQ(reply(b, 2), R"({"error_code":0})");
    // b's third call, after auth and the friend list; these values are what a reads back below.
    CTransSite::create(b.centre, 0, b.uid, b.accessToken, b.gameToken)
        ->upStatus(R"(status={"pos":12,"gold":3,"silver":2})");
    EXPECT_EQ(reply(b, 3), R"({"error_code":0})");

    // a's third call lists the friends whose lists include a, here only b, with b's uploaded
    // values and a positive dateline.
    CTransSite::create(a.centre, 0, a.uid, a.accessToken, a.gameToken)->getFuidsStatus();
    const Json::Value status = parse(reply(a, 3));
    EXPECT_EQ(status["error_code"].asInt(), 0);
    // 30 is the --rit value the server was started with.
    EXPECT_EQ(status["rit"].asInt(), 30);
    ASSERT_EQ(status["friends"].size(), 1u) << status.toStyledString();
    const Json::Value& friendB = status["friends"][0];
    EXPECT_EQ(friendB["uid"].asString(), "1002");
    EXPECT_EQ(friendB["pos"].asInt(), 12);
    EXPECT_EQ(friendB["gold"].asInt(), 3);
    EXPECT_EQ(friendB["silver"].asInt(), 2);
    EXPECT_GT(friendB["dateline"].asInt64(), 0);

    // Tokens were checked with the network, and neither log names a token.
    EXPECT_EQ(gameServer.terminate(), 0);
    EXPECT_EQ(fakeNetwork.terminate(), 0);
    const std::string serverLog = gameServer.readRest();
    const std::string networkLog = fakeNetwork.readRest();
    EXPECT_NE(networkLog.find("POST /oauth2/get_token_info 200"), std::string::npos) << networkLog;
    // The auth request is logged with its token parameter masked as "*".
    EXPECT_NE(serverLog.find("GET /v1/do.php?ac=auth&uid=1001&sina_token=*&t="), std::string::npos) << serverLog;
    for (const std::string& secret : {a.accessToken, a.gameToken, b.accessToken, b.gameToken}) {
        EXPECT_EQ(serverLog.find(secret), std::string::npos);
        EXPECT_EQ(networkLog.find(secret), std::string::npos);
    }
    // No site stays registered once all replies are in.
    EXPECT_EQ(CTransSite::registryCount(), 0u);
}

}  // namespace
