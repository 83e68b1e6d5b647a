#include "FakeNetwork.h"
#include "FakeNetworkText.h"
#include "HangGuard.h"
#include "KsRunningThreads.h"
#include "KsTempDir.h"

#include <httplib.h>
#include <json/json.h>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

namespace {

Json::Value parse(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &value, nullptr))
        return Json::Value();
    return value;
}

class FakeNetworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_network.state().addUser("1001", "alice");
        m_network.state().addUser("1002", "bob");
        m_network.state().addUser("1003", "carol");
        m_network.state().makeFriends("1001", "1002");
        m_network.state().follow("1001", "1003");  // one-way: not a friend
        ASSERT_TRUE(m_network.start("127.0.0.1", 0));
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_network.port());
        m_client->set_read_timeout(5);
    }

    FakeNetwork m_network;
    std::unique_ptr<httplib::Client> m_client;
};

TEST_F(FakeNetworkTest, FirstNetworkLoginAndApiRoutes)
{
    const std::string redirect = "http://game.test/sina2/callback";
    auto page = m_client->Get("/oauth2/authorize?client_id=12&redirect_uri=" + redirect +
                              "&response_type=code&display=mobile");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("<button"), std::string::npos);
    EXPECT_NE(page->body.find("name=\"uid\" value=\"1001\""), std::string::npos);

    // The login button sends the player back with a code.
    auto button = m_client->Post("/oauth2/authorize",
                                 httplib::Params{{"uid", "1001"}, {"redirect_uri", redirect}, {"client_id", "12"}});
    ASSERT_TRUE(button);
    EXPECT_EQ(button->status, 302);
    const std::string location = button->get_header_value("Location");
    ASSERT_EQ(location.rfind(redirect + "?code=", 0), 0u) << location;
    const std::string code = location.substr(redirect.size() + 6);

    const httplib::Params tokenForm{{"client_id", "12"}, {"client_secret", "s"}, {"grant_type", "authorization_code"},
                                    {"code", code}, {"redirect_uri", redirect}};
    const Json::Value token = parse(m_client->Post("/oauth2/access_token", tokenForm)->body);
    EXPECT_EQ(token["uid"].asString(), "1001");
    EXPECT_GT(token["expires_in"].asInt64(), 0);
    const std::string accessToken = token["access_token"].asString();
    // A code works once.
    EXPECT_EQ(parse(m_client->Post("/oauth2/access_token", tokenForm)->body)["error_code"].asInt(), 21325);

    const Json::Value info = parse(m_client->Post("/oauth2/get_token_info", httplib::Params{{"access_token", accessToken}})->body);
    EXPECT_EQ(info["uid"].asUInt64(), 1001u);
    EXPECT_GT(info["expire_in"].asInt64(), 0);

    const std::string auth = "source=12&access_token=" + accessToken;
    const Json::Value user = parse(m_client->Get("/2/users/show.json?" + auth + "&uid=1002")->body);
    EXPECT_EQ(user["screen_name"].asString(), "bob");
    const std::string picture = user["profile_image_url"].asString();
    EXPECT_EQ(picture, m_network.baseUrl() + "/avatars/1002.jpg");

    const Json::Value ids = parse(m_client->Get("/2/friendships/friends/bilateral/ids.json?" + auth + "&uid=1001")->body);
    EXPECT_EQ(FakeNetworkText::json(ids["ids"]), "[1002]");

    auto avatar = m_client->Get("/avatars/1002.jpg");
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->status, 200);
    EXPECT_EQ(avatar->body.substr(0, 2), "\xff\xd8");
    EXPECT_EQ(m_client->Get("/avatars/9999.jpg")->status, 404);

    const httplib::MultipartFormDataItems upload{{"source", "12", "", ""}, {"access_token", accessToken, "", ""},
                                                 {"status", "hello", "", ""}, {"pic", "JPEGBYTES", "game.jpg", "image/jpeg"}};
    EXPECT_NE(m_client->Post("/2/statuses/upload.json", upload)->body.find("created_at"), std::string::npos);
    EXPECT_EQ(parse(m_client->Post("/2/statuses/upload.json", upload)->body)["error_code"].asInt(), 20019);
    ASSERT_EQ(m_network.state().posts().size(), 1u);
    EXPECT_EQ(m_network.state().posts()[0].picture, "JPEGBYTES");

    const Json::Value followed = parse(m_client->Post("/2/friendships/create.json",
        httplib::Params{{"source", "12"}, {"access_token", accessToken}, {"screen_name", "carol"}})->body);
    EXPECT_EQ(followed["id"].asUInt64(), 1003u);
    const Json::Value suggestions = parse(m_client->Get("/2/search/suggestions/at_users.json?" + auth + "&type=0&q=ca")->body);
    ASSERT_EQ(suggestions.size(), 1u);
    EXPECT_EQ(suggestions[0]["nickname"].asString(), "carol");

    // Bad or expired tokens get the network's error codes.
    EXPECT_EQ(parse(m_client->Get("/2/users/show.json?access_token=nope&uid=1002")->body)["error_code"].asInt(), 21332);
    m_network.state().expireToken(FakeNetworkState::Network::First, accessToken);
    EXPECT_EQ(parse(m_client->Get("/2/users/show.json?" + auth + "&uid=1002")->body)["error_code"].asInt(), 21327);

    const auto logged = m_network.requestsTo("/oauth2/get_token_info");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].method, "POST");
    EXPECT_EQ(logged[0].params.find("access_token")->second, accessToken);
}

TEST_F(FakeNetworkTest, SecondNetworkLoginAndApiRoutes)
{
    auto button = m_client->Post("/cgi-bin/oauth2/authorize",
                                 httplib::Params{{"uid", "1002"}, {"redirect_uri", "http://studio.test/"}});
    ASSERT_TRUE(button);
    const std::string location = button->get_header_value("Location");
    ASSERT_EQ(location.rfind("http://studio.test/#access_token=", 0), 0u) << location;
    const size_t tokenStart = location.find('=') + 1;
    const std::string token = location.substr(tokenStart, location.find('&') - tokenStart);
    EXPECT_NE(location.find("&openid=op1002&"), std::string::npos);
    EXPECT_NE(location.find("&nick=bob"), std::string::npos);

    const std::string common = "oauth_consumer_key=9&access_token=" + token + "&openid=op1002&oauth_version=2.a&format=json";
    const Json::Value tips = parse(m_client->Get("/api/friends/match_nick_tips?" + common + "&match=al&reqnum=10")->body);
    EXPECT_EQ(tips["errcode"].asInt(), 0);
    EXPECT_EQ(tips["data"]["info"][0]["nick"].asString(), "alice");

    const httplib::MultipartFormDataItems upload{{"access_token", token, "", ""}, {"openid", "op1002", "", ""},
                                                 {"content", "hi", "", ""}, {"pic", "P", "game.jpg", "image/jpeg"}};
    EXPECT_EQ(parse(m_client->Post("/api/t/add_pic", upload)->body)["errcode"].asInt(), 0);
    EXPECT_NE(m_client->Post("/api/friends/add", httplib::Params{{"access_token", token}, {"openid", "op1002"},
                                                                 {"name", "alice"}})->body.find("ok"),
              std::string::npos);
    // A token of one network is unknown to the other, and the open id must match.
    EXPECT_EQ(parse(m_client->Get("/api/friends/match_nick_tips?access_token=" + token + "&openid=op1001&match=a")->body)["errcode"].asInt(), 36);
    EXPECT_EQ(parse(m_client->Post("/oauth2/get_token_info", httplib::Params{{"access_token", token}})->body)["error_code"].asInt(), 21332);
}

TEST_F(FakeNetworkTest, ATokenOfAnEarlierRunThatHasExpiredIsRefusedAsExpired)
{
    m_network.state().addExpiredToken(FakeNetworkState::Network::First, "1001", "2.00earlier");
    const Json::Value answer = parse(m_client->Get("/2/users/show.json?access_token=2.00earlier&uid=1002")->body);
    EXPECT_EQ(answer["error_code"].asInt(), 21327);
}

TEST_F(FakeNetworkTest, RouteFaults)
{
    const std::string path = "/avatars/<uid>.jpg";
    FakeRouteFault status;
    status.status = 503;
    status.times = 1;
    m_network.setFault(path, status);
    EXPECT_EQ(m_client->Get("/avatars/1001.jpg")->status, 503);
    EXPECT_EQ(m_client->Get("/avatars/1001.jpg")->status, 200);  // used up after one answer

    FakeRouteFault empty;
    empty.emptyBody = true;
    m_network.setFault(path, empty);
    auto answer = m_client->Get("/avatars/1001.jpg");
    EXPECT_EQ(answer->status, 200);
    EXPECT_TRUE(answer->body.empty());

    FakeRouteFault drop;
    drop.dropConnection = true;
    m_network.setFault(path, drop);
    EXPECT_FALSE(m_client->Get("/avatars/1001.jpg"));

    FakeRouteFault delay;
    delay.delayMs = 300;
    m_network.setFault(path, delay);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(m_client->Get("/avatars/1001.jpg")->status, 200);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));

    FakeRouteFault chosen;
    chosen.status = 401;
    chosen.accessTokens = {"2.00chosen"};
    chosen.times = 1;
    m_network.setFault(path, chosen);
    EXPECT_EQ(m_client->Get("/avatars/1001.jpg?access_token=2.00other")->status, 200);
    EXPECT_EQ(m_client->Get("/avatars/1001.jpg?access_token=2.00chosen")->status, 401);

    m_network.clearFaults();
    EXPECT_EQ(m_client->Get("/avatars/1001.jpg")->status, 200);
    EXPECT_EQ(m_network.requestsTo("/avatars/1001.jpg").size(), 8u);
}

// A held answer waits for its release while later ones go; once holds end,
// a holding fault answers at once; stopping lets go of what is still held.
TEST_F(FakeNetworkTest, HeldAnswersWaitForTheirRelease)
{
    HangGuard guard(std::chrono::seconds(60), "held answers");
    const int port = m_network.port();
    auto heldGet = [port] {
        return std::async(std::launch::async, [port] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(60);
            const auto answer = client.Get("/avatars/1001.jpg");
            return answer ? answer->status : 0;
        });
    };
    auto awaitHeld = [&] {
        while (m_network.heldAnswers() == 0)
            std::this_thread::yield();
    };
    FakeRouteFault hold;
    hold.hold = true;
    hold.times = 1;
    m_network.setFault("/avatars/<uid>.jpg", hold);
    std::future<int> held = heldGet();
    awaitHeld();
    EXPECT_EQ(m_client->Get("/avatars/1001.jpg")->status, 200);
    EXPECT_EQ(held.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_EQ(m_network.heldAnswers(), 1);
    m_network.releaseHeld();
    EXPECT_EQ(held.get(), 200);
    EXPECT_EQ(m_network.heldAnswers(), 0);

    hold.status = 503;
    hold.times = 2;
    m_network.setFault("/avatars/<uid>.jpg", hold);
    held = heldGet();
    awaitHeld();
    m_network.endHolds();
    EXPECT_EQ(held.get(), 503);
    EXPECT_EQ(m_client->Get("/avatars/1001.jpg")->status, 503);

    m_network.clearFaults();
    hold.status = 0;
    hold.times = 1;
    m_network.setFault("/avatars/<uid>.jpg", hold);
    held = heldGet();
    awaitHeld();
    m_network.stop();
    held.get();
    EXPECT_EQ(m_network.heldAnswers(), 0);
}

TEST_F(FakeNetworkTest, AccessLogLinesCarryNoParameterValues)
{
    std::vector<std::string> lines;
    std::mutex mutex;
    m_network.setAccessLog([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    });
    m_client->Post("/oauth2/get_token_info", httplib::Params{{"access_token", "secret-token"}});
    m_client->Get("/2/users/show.json?access_token=secret-token&uid=1001");
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    EXPECT_NE(lines[1].find("GET /2/users/show.json 401"), std::string::npos) << lines[1];
}

}  // namespace

namespace {

// The first client to connect once start() has returned finds the workers
// waiting: were they still starting (seconds, on a busy machine under a
// thread sanitizer), that wait would count against the client's time-out.
TEST(FakeNetworkStartTest, EveryWorkerIsUpWhenStartReturns)
{
    FakeNetwork network;
    const size_t before = ksRunningThreads().size();
    ASSERT_TRUE(network.start("127.0.0.1", 0));
    // The accept loop's thread and the library's workers.
    EXPECT_GE(ksRunningThreads().size(), before + 1 + CPPHTTPLIB_THREAD_POOL_COUNT);
}

// The listening socket of this process on a loopback port; -1 when none.
int listeningSocketOn(int port)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in local{};
        socklen_t length = sizeof local;
        int listening = 0;
        socklen_t flagLength = sizeof listening;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0 && local.sin_family == AF_INET &&
            ntohs(local.sin_port) == port &&
            ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &flagLength) == 0 && listening)
            return fd;
    }
    return -1;
}

// The game server sends up to 256 token checks at once (--token-checks). A
// burst longer than the backlog gets SYN cookies, and a cookie connection
// whose first segments came while the accept queue was full is reset.
TEST(FakeNetworkStartTest, TheBacklogHoldsABurstOfTokenChecks)
{
    FakeNetwork network;
    ASSERT_TRUE(network.start("127.0.0.1", 0));
    const int fd = listeningSocketOn(network.port());
    ASSERT_GE(fd, 0);
    tcp_info info{};
    socklen_t length = sizeof info;
    ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length), 0);
    // The system caps every backlog at somaxconn.
    int most = 256;
    std::ifstream("/proc/sys/net/core/somaxconn") >> most;
    // A listening socket's backlog, as TCP_INFO reports it.
    EXPECT_GE(info.tcpi_sacked, static_cast<unsigned>(std::min(most, 256)));
}

TEST(FakeNetworkContentTest, ServesTheContentFolderAndNothingOutsideIt)
{
    KsTempDir root;
    const std::string folder = root.file("web");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder + "/ios").c_str(), 0755), 0);
    std::ofstream(folder + "/ios/classic.html") << "<html>classic</html>";
    std::ofstream(root.file("secret.txt")) << "secret";

    FakeNetwork network;
    EXPECT_FALSE(network.serveContent(root.file("missing")));
    ASSERT_TRUE(network.serveContent(folder));
    ASSERT_TRUE(network.start("127.0.0.1", 0));
    httplib::Client client("127.0.0.1", network.port());
    auto page = client.Get("/content/ios/classic.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "<html>classic</html>");
    auto outside = client.Get("/content/../secret.txt");
    ASSERT_TRUE(outside);
    EXPECT_NE(outside->status, 200);
    auto missing = client.Get("/content/none.html");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    network.stop();
}

}  // namespace
