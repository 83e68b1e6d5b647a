/*
 * Tests a fake HTTP server that plays two social networks' login and API routes, with its route
 * faults, held answers, access log and content folder, and also tests the thread that starts such
 * a server and how it survives a burst of connections. The fixture seeds three users, one
 * friendship and a one-way follow, starts the server on a loopback port the system picks, and
 * points a client at it. Tests drive routes through that client, then check both the answers and
 * the server's own records, such as its posts and its request log. The program's listen() is
 * replaced here so that a test can make one second listen fail. The socket helpers further down
 * open non-blocking connections and poll them until done, and they read /proc for TIME_WAIT
 * entries and the backlog cap.
 */
#include "FakeNetwork.h"
#include "FakeNetworkText.h"
#include "HangGuard.h"
#include "HttpServerThread.h"
#include "KsRunningThreads.h"
#include "KsTempDir.h"

#include <httplib.h>
#include <json/json.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// Every listen() of this program passes through here. When armed, it refuses
// once to listen again on a socket that listens already, and keeps that
// socket's port.
std::atomic<bool> refuseListeningAgain{false};
// Port of the socket whose listen was refused, in host byte order; stays 0 until a refusal
// happens, and a later test binds to it to prove the port was let go.
std::atomic<int> refusedPort{0};

}  // namespace

// Defined in the program with C linkage, so calls to listen() in this process reach it before the
// C library's; the real listen is reached through RTLD_NEXT.
extern "C" int listen(int fd, int backlog) noexcept
{
    int listening = 0;
    socklen_t length = sizeof listening;
    // SO_ACCEPTCONN is nonzero only for a socket that already listens. The exchange comes last, so
    // a first listen on a fresh socket leaves the flag armed. Only one later listen is refused per
    // arming, because the exchange disarms it.
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening &&
        refuseListeningAgain.exchange(false)) {
        sockaddr_in local{};
        socklen_t localLength = sizeof local;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) == 0)
            refusedPort = ntohs(local.sin_port);
        // The caller sees an ordinary failed listen: -1, with errno set to ENOBUFS.
        errno = ENOBUFS;
        return -1;
    }
    // Looked up once, on the first call that is passed through; the static initialisation is
    // thread-safe.
    static const auto next = reinterpret_cast<int (*)(int, int)>(::dlsym(RTLD_NEXT, "listen"));
    return next(fd, backlog);
}

namespace {

// Any unparsable body gives a null value, so lookups such as ["error_code"].asInt() give defaults
// and the checks fail rather than crash.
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
    // Users 1001 and 1002 are friends both ways. 1001 only follows 1003, so 1003 must never show
    // up among 1001's bilateral ids. Port 0 lets the system choose a free port, which is read back
    // through port().
    void SetUp() override
    {
        m_network.state().addUser("1001", "alice");
        m_network.state().addUser("1002", "bob");
        m_network.state().addUser("1003", "carol");
        m_network.state().makeFriends("1001", "1002");
        m_network.state().follow("1001", "1003");  // one-way: not a friend
        ASSERT_TRUE(m_network.start("127.0.0.1", 0));
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_network.port());
        // Five seconds, so a route that never answers fails the test instead of blocking it.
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

    // The same form is sent twice below: the first use spends the code, so the second gets an
    // error code instead of a token.
    const httplib::Params tokenForm{{"client_id", "12"}, {"client_secret", "s"}, {"grant_type", "authorization_code"},
                                    {"code", code}, {"redirect_uri", redirect}};
    const Json::Value token = parse(m_client->Post("/oauth2/access_token", tokenForm)->body);
    EXPECT_EQ(token["uid"].asString(), "1001");
    EXPECT_GT(token["expires_in"].asInt64(), 0);
    const std::string accessToken = token["access_token"].asString();
    // A code works once.
    EXPECT_EQ(parse(m_client->Post("/oauth2/access_token", tokenForm)->body)["error_code"].asInt(), 21325);

    // The only request to get_token_info in this test, which is why the request log at the end
    // must hold exactly one entry.
    const Json::Value info = parse(m_client->Post("/oauth2/get_token_info", httplib::Params{{"access_token", accessToken}})->body);
    EXPECT_EQ(info["uid"].asUInt64(), 1001u);
    EXPECT_GT(info["expire_in"].asInt64(), 0);

    // Query prefix shared by the API calls below; it carries the token just issued.
    const std::string auth = "source=12&access_token=" + accessToken;
    const Json::Value user = parse(m_client->Get("/2/users/show.json?" + auth + "&uid=1002")->body);
    EXPECT_EQ(user["screen_name"].asString(), "bob");
    const std::string picture = user["profile_image_url"].asString();
    // The avatar link is built from the server's own base URL, so it names whatever port was
    // picked.
    EXPECT_EQ(picture, m_network.baseUrl() + "/avatars/1002.jpg");

    const Json::Value ids = parse(m_client->Get("/2/friendships/friends/bilateral/ids.json?" + auth + "&uid=1001")->body);
    // Only 1002 comes back, because 1001's follow of 1003 is one-way.
    EXPECT_EQ(FakeNetworkText::json(ids["ids"]), "[1002]");

    auto avatar = m_client->Get("/avatars/1002.jpg");
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->status, 200);
    EXPECT_EQ(avatar->body.substr(0, 2), "\xff\xd8");
    // An avatar for a uid that was never added is 404, so avatars exist only for known users.
    EXPECT_EQ(m_client->Get("/avatars/9999.jpg")->status, 404);

    const httplib::MultipartFormDataItems upload{{"source", "12", "", ""}, {"access_token", accessToken, "", ""},
                                                 {"status", "hello", "", ""}, {"pic", "JPEGBYTES", "game.jpg", "image/jpeg"}};
    // The same status and picture are sent twice: the first creates a post, the second is refused
    // with an error code, and only one post is stored.
    EXPECT_NE(m_client->Post("/2/statuses/upload.json", upload)->body.find("created_at"), std::string::npos);
    EXPECT_EQ(parse(m_client->Post("/2/statuses/upload.json", upload)->body)["error_code"].asInt(), 20019);
    ASSERT_EQ(m_network.state().posts().size(), 1u);
    EXPECT_EQ(m_network.state().posts()[0].picture, "JPEGBYTES");

    // The follow names the user by screen name, and the answer carries that user's numeric id.
    const Json::Value followed = parse(m_client->Post("/2/friendships/create.json",
        httplib::Params{{"source", "12"}, {"access_token", accessToken}, {"screen_name", "carol"}})->body);
    EXPECT_EQ(followed["id"].asUInt64(), 1003u);
    // Of alice, bob and carol, only carol matches "ca".
    const Json::Value suggestions = parse(m_client->Get("/2/search/suggestions/at_users.json?" + auth + "&type=0&q=ca")->body);
    ASSERT_EQ(suggestions.size(), 1u);
    EXPECT_EQ(suggestions[0]["nickname"].asString(), "carol");

    // Bad or expired tokens get the network's error codes.
    EXPECT_EQ(parse(m_client->Get("/2/users/show.json?access_token=nope&uid=1002")->body)["error_code"].asInt(), 21332);
    // The same token that worked a moment ago now gets a different code from the unknown token
    // above, so expiry and unknown tokens can be told apart.
    m_network.state().expireToken(FakeNetworkState::Network::First, accessToken);
    EXPECT_EQ(parse(m_client->Get("/2/users/show.json?" + auth + "&uid=1002")->body)["error_code"].asInt(), 21327);

    // The log holds each request's method and its parameters, including those sent in a POST form.
    const auto logged = m_network.requestsTo("/oauth2/get_token_info");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].method, "POST");
    EXPECT_EQ(logged[0].params.find("access_token")->second, accessToken);
}

TEST_F(FakeNetworkTest, SecondNetworkLoginAndApiRoutes)
{
    // The second network sends the token back in the redirect's fragment, not as a code to
    // exchange.
    auto button = m_client->Post("/cgi-bin/oauth2/authorize",
                                 httplib::Params{{"uid", "1002"}, {"redirect_uri", "http://studio.test/"}});
    ASSERT_TRUE(button);
    const std::string location = button->get_header_value("Location");
    ASSERT_EQ(location.rfind("http://studio.test/#access_token=", 0), 0u) << location;
    const size_t tokenStart = location.find('=') + 1;
    const std::string token = location.substr(tokenStart, location.find('&') - tokenStart);
    // The open id is "op" followed by the uid.
    EXPECT_NE(location.find("&openid=op1002&"), std::string::npos);
    EXPECT_NE(location.find("&nick=bob"), std::string::npos);

    // Parameters every call of the second network carries in this test.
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
    // The second network's token gets the same code at the first network as the made-up token
    // "nope" did earlier.
    EXPECT_EQ(parse(m_client->Post("/oauth2/get_token_info", httplib::Params{{"access_token", token}})->body)["error_code"].asInt(), 21332);
}

TEST_F(FakeNetworkTest, ATokenOfAnEarlierRunThatHasExpiredIsRefusedAsExpired)
{
    // A token from an earlier run that is already past its expiry must get the expired code, not
    // the unknown one.
    m_network.state().addExpiredToken(FakeNetworkState::Network::First, "1001", "2.00earlier");
    const Json::Value answer = parse(m_client->Get("/2/users/show.json?access_token=2.00earlier&uid=1002")->body);
    EXPECT_EQ(answer["error_code"].asInt(), 21327);
}

TEST_F(FakeNetworkTest, RouteFaults)
{
    // Faults are set on the route's pattern, so one fault covers every /avatars/<n>.jpg path.
    const std::string path = "/avatars/<uid>.jpg";
    FakeRouteFault status;
    status.status = 503;
    // times = 1: the fault answers once, and after that the route answers normally.
    status.times = 1;
    m_network.setFault(path, status);
    EXPECT_EQ(m_client->Get("/avatars/1001.jpg")->status, 503);
    EXPECT_EQ(m_client->Get("/avatars/1001.jpg")->status, 200);  // used up after one answer

    FakeRouteFault empty;
    // Only the body is dropped; the status stays 200.
    empty.emptyBody = true;
    m_network.setFault(path, empty);
    auto answer = m_client->Get("/avatars/1001.jpg");
    EXPECT_EQ(answer->status, 200);
    EXPECT_TRUE(answer->body.empty());

    FakeRouteFault drop;
    // With the connection dropped the client gets no response at all, so the result tests false.
    drop.dropConnection = true;
    m_network.setFault(path, drop);
    EXPECT_FALSE(m_client->Get("/avatars/1001.jpg"));

    FakeRouteFault delay;
    // The answer is still 200, but it comes no sooner than 300 ms.
    delay.delayMs = 300;
    m_network.setFault(path, delay);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(m_client->Get("/avatars/1001.jpg")->status, 200);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));

    FakeRouteFault chosen;
    chosen.status = 401;
    // The fault applies only to requests carrying one of these tokens. A request with another
    // token passes without using up the one allowed time, so the next request with the chosen
    // token still gets 401.
    chosen.accessTokens = {"2.00chosen"};
    chosen.times = 1;
    m_network.setFault(path, chosen);
    EXPECT_EQ(m_client->Get("/avatars/1001.jpg?access_token=2.00other")->status, 200);
    EXPECT_EQ(m_client->Get("/avatars/1001.jpg?access_token=2.00chosen")->status, 401);

    m_network.clearFaults();
    EXPECT_EQ(m_client->Get("/avatars/1001.jpg")->status, 200);
    // Every request made in this test is logged by its path without the query: those at 205, 206,
    // 211, 218, 224, 232, 233 and 236 make 8, the faulted and dropped ones included.
    EXPECT_EQ(m_network.requestsTo("/avatars/1001.jpg").size(), 8u);
}

// A held answer waits for its release while later ones go; once holds end,
// a holding fault answers at once; stopping lets go of what is still held.
TEST_F(FakeNetworkTest, HeldAnswersWaitForTheirRelease)
{
    HangGuard guard(std::chrono::seconds(60), "held answers");
    const int port = m_network.port();
    // Each held request runs on its own client and thread, so m_client stays free while it waits.
    // The result is the status, or 0 when no answer came.
    auto heldGet = [port] {
        return std::async(std::launch::async, [port] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(60);
            const auto answer = client.Get("/avatars/1001.jpg");
            return answer ? answer->status : 0;
        });
    };
    // Spins until the server reports a held answer, so the steps that follow act only once the
    // request really is held.
    auto awaitHeld = [&] {
        while (m_network.heldAnswers() == 0)
            std::this_thread::yield();
    };
    FakeRouteFault hold;
    hold.hold = true;
    hold.times = 1;
    // times = 1 holds only the first request; m_client's request just after it is answered at
    // once.
    m_network.setFault("/avatars/<uid>.jpg", hold);
    std::future<int> held = heldGet();
    awaitHeld();
    EXPECT_EQ(m_client->Get("/avatars/1001.jpg")->status, 200);
    // The held request must still be waiting after a later request was answered.
    EXPECT_EQ(held.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_EQ(m_network.heldAnswers(), 1);
    // The hold set no status of its own, so the released answer is the route's normal 200.
    m_network.releaseHeld();
    EXPECT_EQ(held.get(), 200);
    EXPECT_EQ(m_network.heldAnswers(), 0);

    hold.status = 503;
    // Two uses: the first request is held. After endHolds it answers with 503, and the second
    // request gets 503 at once instead of being held.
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
    // stop() must let go of a request that is still held. Its result is not checked, only that
    // held.get() returns and the count goes back to 0.
    m_network.stop();
    held.get();
    EXPECT_EQ(m_network.heldAnswers(), 0);
}

TEST_F(FakeNetworkTest, AccessLogLinesCarryNoParameterValues)
{
    // The callback runs on the server's threads, so the lines are gathered under a mutex.
    std::vector<std::string> lines;
    std::mutex mutex;
    m_network.setAccessLog([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    });
    // Both requests carry the token as a parameter, one in a POST form and one in the query.
    // Neither log line may contain its value.
    m_client->Post("/oauth2/get_token_info", httplib::Params{{"access_token", "secret-token"}});
    m_client->Get("/2/users/show.json?access_token=secret-token&uid=1001");
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    // A line gives the method, the path without its query, and the status.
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
    // Threads counted before start, so that threads already running don't count. The check is at
    // least, not equal, because other threads may appear.
    const size_t before = ksRunningThreads().size();
    ASSERT_TRUE(network.start("127.0.0.1", 0));
    // The accept loop's thread and the library's workers.
    EXPECT_GE(ksRunningThreads().size(), before + 1 + CPPHTTPLIB_THREAD_POOL_COUNT);
}

// The loopback address on a port.
sockaddr_in loopback(int port)
{
    // Port and address are converted to network byte order, as sockaddr_in needs.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Closes the sockets it holds when it goes.
struct OpenSockets {
    // Entries of -1 left by failed socket calls only make close() fail with EBADF.
    ~OpenSockets()
    {
        for (const int fd : fds)
            ::close(fd);
    }
    std::vector<int> fds;
};

// A loopback connection whose handshake goes on after the call; -1 when
// connect() fails at once.
int connectWithoutWaiting(int port)
{
    // Non-blocking, so connect returns at once with EINPROGRESS while the kernel goes on with the
    // handshake.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    // A failed socket() makes fd -1, and that is returned as it is. EINPROGRESS counts as success.
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Polls the sockets for the events, each until the step is done with it (a
// step that returns true) or the bound passes; the sockets left.
std::vector<int> untilEachIsDone(std::vector<int> fds, short events, std::chrono::seconds bound,
                                 const std::function<bool(int)>& step)
{
    // Each round polls the sockets left, with a 10 ms time-out. Sockets with no event, or whose
    // step returns false, stay for the next round. Of three sockets, one ready with its step
    // returning true leaves two. revents can also hold POLLERR or POLLHUP even when they weren't
    // asked for, and the step is called for those as well.
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!fds.empty() && std::chrono::steady_clock::now() < until) {
        std::vector<pollfd> polled;
        for (const int fd : fds)
            polled.push_back({fd, events, 0});
        // Only a poll error other than an interrupted call ends the loop early, and the sockets
        // not yet done are returned.
        if (::poll(polled.data(), polled.size(), 10) < 0 && errno != EINTR)
            break;
        fds.clear();
        for (const pollfd& entry : polled)
            if (entry.revents == 0 || !step(entry.fd))
                fds.push_back(entry.fd);
    }
    return fds;
}

// Whether a connection on the loopback port is in TIME_WAIT on that port's side.
bool timeWaitOn(int port)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    // The first line is the table's column header.
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        // Local addresses are "hexaddress:hexport", so the port is parsed in base 16:
        // "0100007F:1F90" gives 8080. Only the IPv4 table is read.
        if (state == "06" && std::stoi(local.substr(local.find(':') + 1), nullptr, 16) == port)
            return true;
    }
    return false;
}

// A connection closed by the server first leaves the server's side in
// TIME_WAIT for a minute; the next run on that fixed port binds at once all
// the same, as the library's socket options allow.
TEST(FakeNetworkStartTest, RestartsOnItsPortWhileItsLastConnectionIsInTimeWait)
{
    FakeNetwork first;
    // The first run takes any free port, and the second run must get that same port back.
    ASSERT_TRUE(first.start("127.0.0.1", 0));
    const int port = first.port();
    {
        OpenSockets client;
        client.fds.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const int fd = client.fds[0];
        // A ten-second receive time-out, so a close that never comes makes recv fail instead of
        // blocking.
        const timeval bound{10, 0};
        ASSERT_EQ(::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound), 0);
        const sockaddr_in address = loopback(port);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        // Connection: close makes the server close once it has answered, so the server's side is
        // the one that goes into TIME_WAIT.
        const std::string request = "GET /avatars/1001.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
        // The end of the stream is the server's close, before this side's.
        std::string answer;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, static_cast<size_t>(got));
        // Zero means the peer closed in order; -1 would mean the time-out or an error.
        ASSERT_EQ(got, 0) << std::strerror(errno);
        EXPECT_EQ(answer.rfind("HTTP/1.1 ", 0), 0u) << answer;
    }
    // The TIME_WAIT entry can show up shortly after the close, so the table is polled every
    // millisecond for up to ten seconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!timeWaitOn(port) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(timeWaitOn(port));
    first.stop();

    FakeNetwork second;
    // The avatar route answers 404 for a uid it doesn't know, so the second run needs alice to
    // exist.
    second.state().addUser("1001", "alice");
    ASSERT_TRUE(second.start("127.0.0.1", port));
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10);
    const auto answer = client.Get("/avatars/1001.jpg");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
}

// A failed listen leaves the port free and the server stopped.
TEST(HttpServerThreadTest, AFailedListenLeavesNothingBoundOrRunning)
{
    httplib::Server server;
    HttpServerThread thread;
    // The refusal is armed so that the listen start() makes on a socket that already listens
    // fails.
    refuseListeningAgain = true;
    EXPECT_FALSE(thread.start(server, "127.0.0.1", 0));
    // If the flag is still armed, start() never made that second listen, and the test would prove
    // nothing.
    ASSERT_FALSE(refuseListeningAgain.exchange(false)) << "start() did not listen again";
    EXPECT_FALSE(server.is_running());
    // A bind without the reuse options fails while any socket holds the port.
    OpenSockets probe;
    probe.fds.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // Binding a plain socket to the refused port succeeds only if start() closed the socket it had
    // bound.
    const sockaddr_in address = loopback(refusedPort);
    EXPECT_EQ(::bind(probe.fds[0], reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
}

// Holds the accept loop in enqueue() until released, so that connections that
// come meanwhile wait in the listening socket's backlog; then hands the tasks
// to workers.
class HeldTaskQueue : public httplib::TaskQueue {
public:
    // The promise is the test's and is only referenced. The shared future lets every enqueue wait
    // on the same release.
    HeldTaskQueue(std::promise<void>& held, std::shared_future<void> release)
        : m_held(held), m_release(std::move(release))
    {
    }

    // Runs on the accept loop's thread, so while the release hasn't come, the loop accepts nothing
    // more. Once released, wait() returns at once for every later task.
    void enqueue(std::function<void()> task) override
    {
        // set_value on a promise that already has a value throws, so only the first enqueue tells.
        if (!m_told) {
            m_told = true;
            m_held.set_value();
        }
        m_release.wait();
        m_workers.enqueue(std::move(task));
    }

    // Shutting down only has to stop the pool that really runs the tasks.
    void shutdown() override { m_workers.shutdown(); }

private:
    std::promise<void>& m_held;
    std::shared_future<void> m_release;
    bool m_told = false;
    httplib::ThreadPool m_workers{4};
};

// Opens when told, or as it goes, so that a failed check never leaves the
// accept loop held.
struct Gate {
    // Opening twice would set the promise twice and throw, so open() does nothing the second time.
    ~Gate() { open(); }
    void open()
    {
        if (!opened) {
            opened = true;
            opening.set_value();
        }
    }
    std::promise<void> opening;
    // Initialised after opening because members are built in order of declaration.
    std::shared_future<void> released = opening.get_future().share();
    bool opened = false;
};

// The game server sends up to 256 token checks at once (--token-checks). With
// the library's backlog of 5, the connections of such a burst beyond the
// accept queue have their SYNs dropped while the loop is busy, and wait
// seconds for them to be sent again.
TEST(HttpServerThreadTest, ABurstOfConnectionsWaitsInTheBacklogWhileTheLoopIsHeldAndEachIsAnswered)
{
    HangGuard guard(std::chrono::seconds(120), "the connection burst");
    int most = 4096;
    std::ifstream("/proc/sys/net/core/somaxconn") >> most;
    // Every backlog is capped at somaxconn.
    const int burst = std::min(300, most - 1);
    ASSERT_GT(burst, 50);

    httplib::Server server;
    server.Get("/burst", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("answered", "text/plain");
    });
    std::promise<void> held;
    std::future<void> loopHeld = held.get_future();
    HttpServerThread thread;
    Gate gate;
    OpenSockets clients;
    // The library calls this factory for the server's task queue, so every accepted connection
    // passes through the held enqueue.
    server.new_task_queue = [&held, &gate] { return new HeldTaskQueue(held, gate.released); };
    ASSERT_TRUE(thread.start(server, "127.0.0.1", 0));

    // The first connection is accepted and holds the loop; the burst queues.
    clients.fds.push_back(connectWithoutWaiting(thread.port()));
    ASSERT_GE(clients.fds.back(), 0) << std::strerror(errno);
    ASSERT_EQ(loopHeld.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // These connections can only wait in the backlog.
    for (int i = 0; i < burst; ++i) {
        clients.fds.push_back(connectWithoutWaiting(thread.port()));
        ASSERT_GE(clients.fds.back(), 0) << std::strerror(errno);
    }

    // Every handshake completes while nothing more is accepted.
    int refused = 0;
    // A non-blocking connect has finished when the socket turns writable, and SO_ERROR gives its
    // outcome. Every socket leaves after one step, and a nonzero error counts as refused.
    const std::vector<int> connecting =
        untilEachIsDone(clients.fds, POLLOUT, std::chrono::seconds(10), [&refused](int fd) {
            int error = 0;
            socklen_t length = sizeof error;
            refused += ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0;
            return true;
        });
    ASSERT_EQ(connecting.size(), 0u) << "handshakes still under way, of " << clients.fds.size();
    ASSERT_EQ(refused, 0);

    // The requests are sent before the gate opens and wait in the socket buffers.
    const std::string request = "GET /burst HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    for (const int fd : clients.fds)
        ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    // Opening the gate hands the first task to the workers and lets the loop take in the backlog.
    gate.open();

    // Each answer ends with the server's close.
    std::map<int, std::string> answers;
    int broken = 0;
    std::string lastError;
    const std::vector<int> waiting =
        untilEachIsDone(clients.fds, POLLIN, std::chrono::seconds(60), [&](int fd) {
            char buffer[1024];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got > 0)
                answers[fd].append(buffer, static_cast<size_t>(got));
            if (got >= 0 || errno == EAGAIN)
                return got == 0;
            ++broken;
            lastError = std::strerror(errno);
            return true;
        });
    EXPECT_EQ(broken, 0) << lastError;
    EXPECT_EQ(waiting.size(), 0u) << "connections still waiting for their answers";
    int answered = 0;
    // An answer counts when it starts with a 200 status line and ends with the body "answered".
    // All of burst + 1 must count, the first connection included.
    for (const auto& [fd, answer] : answers)
        answered += answer.rfind("HTTP/1.1 200", 0) == 0 && answer.size() > 8 &&
                    answer.compare(answer.size() - 8, 8, "answered") == 0;
    EXPECT_EQ(answered, burst + 1);
}

TEST(FakeNetworkContentTest, ServesTheContentFolderAndNothingOutsideIt)
{
    KsTempDir root;
    // The served folder sits inside the temporary directory, and secret.txt sits next to it,
    // outside what is served.
    const std::string folder = root.file("web");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder + "/ios").c_str(), 0755), 0);
    std::ofstream(folder + "/ios/classic.html") << "<html>classic</html>";
    std::ofstream(root.file("secret.txt")) << "secret";

    FakeNetwork network;
    // A folder that doesn't exist is not taken.
    EXPECT_FALSE(network.serveContent(root.file("missing")));
    ASSERT_TRUE(network.serveContent(folder));
    ASSERT_TRUE(network.start("127.0.0.1", 0));
    httplib::Client client("127.0.0.1", network.port());
    auto page = client.Get("/content/ios/classic.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "<html>classic</html>");
    // A path that climbs out of the folder must not be served. Only the 200 is ruled out, not any
    // particular status.
    auto outside = client.Get("/content/../secret.txt");
    ASSERT_TRUE(outside);
    EXPECT_NE(outside->status, 200);
    auto missing = client.Get("/content/none.html");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    network.stop();
}

}  // namespace
