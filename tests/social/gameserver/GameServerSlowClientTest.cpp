#include "GameServerHarness.h"
#include "KsTempDir.h"
#include "LoopbackConnection.h"

#include <httplib.h>
#include <json/json.h>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

const std::string kRequest =
    "GET /v1/do.php?ac=getfuidsstatus&token=00000000000000000000000000000000 HTTP/1.1\r\n"
    "Host: 127.0.0.1\r\nConnection: close\r\n\r\n";

const std::string kKeptOpenRequest =
    "GET /v1/do.php?ac=getfuidsstatus&token=00000000000000000000000000000000 HTTP/1.1\r\n"
    "Host: 127.0.0.1\r\n\r\n";

// Threads joined when this object goes, so no way out of a test leaves one running.
class JoiningThreads {
public:
    ~JoiningThreads() { join(); }
    template <class... Args>
    void start(Args&&... args)
    {
        m_threads.emplace_back(std::forward<Args>(args)...);
    }
    void join()
    {
        for (std::thread& thread : m_threads) {
            if (thread.joinable())
                thread.join();
        }
    }

private:
    std::vector<std::thread> m_threads;
};

// Sends a request one byte every 100 ms at the most, counting the first
// byte sent; records whether the server ended the connection before the
// bytes ran out.
void dribble(const LoopbackConnection& connection, std::atomic<int>& started, std::atomic<int>& cutShort)
{
    for (size_t i = 0; i < kRequest.size(); ++i) {
        const bool sent = connection.send(kRequest.substr(i, 1));
        if (i == 0)
            ++started;
        if (!sent || connection.speaksOrCloses(100ms)) {
            ++cutShort;
            return;
        }
    }
}

// Checks done() until it holds; false when it does not within ten seconds.
bool eventually(const std::function<bool()>& done)
{
    const auto end = Clock::now() + 10s;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A client shaped like the game's, that gives up after two seconds.
httplib::Client patientClient(int port)
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2);
    client.set_read_timeout(2);
    client.set_keep_alive(true);
    return client;
}

class GameServerSlowClientTest : public ::testing::Test {
protected:
    GameServerHarness harness;
};

}  // namespace

TEST_F(GameServerSlowClientTest, SlowAndIdleConnectionsLeaveANormalPlayerServed)
{
    ServerLimits limits;
    limits.workers = 16;
    limits.requestDeadline = 1000ms;
    limits.idleTimeout = 30000ms;  // idle connections leave only to make room
    harness.restartWith(limits);
    const int port = harness.server().port();

    // Eight connections dribble requests and eight stay open after their
    // first answer: every worker is taken. The dribbling starts once every
    // worker holds a connection, so no request deadline runs out before.
    std::atomic<int> started{0};
    std::atomic<int> cutShort{0};
    std::vector<LoopbackConnection> connections;
    for (int i = 0; i < 16; ++i) {
        connections.emplace_back(port);
        ASSERT_TRUE(connections.back().connected());
        if (i >= 8) {
            connections.back().send(kKeptOpenRequest);
            ASSERT_TRUE(connections.back().speaksOrCloses(5000ms));
        }
    }
    ASSERT_TRUE(eventually([&] { return harness.server().placesTaken("127.0.0.1") == 16; }));
    // Declared after the connections: joined before they close, whatever way the test ends.
    JoiningThreads dribblers;
    for (int i = 0; i < 8; ++i)
        dribblers.start(dribble, std::cref(connections[i]), std::ref(started), std::ref(cutShort));
    ASSERT_TRUE(eventually([&] { return started == 8; }));

    harness.network().grant("1001", "net-1001");
    httplib::Client client = patientClient(port);
    const auto login = client.Get("/v1/do.php?ac=auth&uid=1001&sina_token=net-1001");
    ASSERT_TRUE(login) << "login not answered in time";
    Json::Value reply;
    ASSERT_TRUE(Json::Reader().parse(login->body, reply)) << login->body;
    const std::string token = reply["token"].asString();
    ASSERT_FALSE(token.empty()) << login->body;
    for (int poll = 0; poll < 3; ++poll) {
        const auto status = client.Get("/v1/do.php?ac=getfuidsstatus&token=" + token);
        ASSERT_TRUE(status) << "poll " << poll << " not answered in time";
        EXPECT_NE(status->body.find("\"rit\""), std::string::npos) << status->body;
    }

    dribblers.join();
    EXPECT_EQ(cutShort, 8) << "a request longer than its deadline was let through";
}

// At the bound on connections held at once the server accepts no more until
// one ends, and connections idle since their answers make way for those
// still to be accepted, however long they may idle.
TEST_F(GameServerSlowClientTest, AtTheBoundOnConnectionsHeldIdleOnesMakeWay)
{
    ServerLimits limits;
    limits.connectionsHeld = 4;
    limits.idleTimeout = 30000ms;
    harness.restartWith(limits);
    const int port = harness.server().port();
    std::vector<LoopbackConnection> idle;
    for (int i = 0; i < 4; ++i) {
        idle.emplace_back(port);
        ASSERT_TRUE(idle.back().send(kKeptOpenRequest));
        ASSERT_TRUE(idle.back().speaksOrCloses(5000ms));
    }
    httplib::Client client = patientClient(port);
    const auto reply = client.Get("/v1/do.php?ac=getfuidsstatus&token=0");
    ASSERT_TRUE(reply) << "not answered in time: " << httplib::to_string(reply.error());
    EXPECT_EQ(reply->body, R"({"error_code":2})");
    // The room came from an idle connection, ended before the answer went.
    size_t ended = 0;
    for (const LoopbackConnection& connection : idle) {
        bool closed = false;
        connection.readUntilClosed(200ms, closed);
        ended += closed ? 1 : 0;
    }
    EXPECT_GE(ended, 1u) << "no idle connection made way";
}

// A request line the server cannot read is answered once, with the headers
// after it left unread, and the connection ends.
TEST_F(GameServerSlowClientTest, UnreadableRequestLineIsAnsweredOnceThenClosed)
{
    const std::string headers = "Host: 127.0.0.1\r\nAccept: */*\r\nX-Mark: 1\r\n\r\n";
    const std::string lines[] = {
        "GET /v1/do.php?ac=getfuidsstatus??token=0 HTTP/1.1\r\n",
        std::string("GET /v1/do.php?ac=getfuidsstatus") + '\0' + "&token=0 HTTP/1.1\r\n",
        "GET /v1/do.php?ac=getfuidsstatus&token=0\r\n",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const size_t logged = harness.accessLines().size();
        const LoopbackConnection connection(harness.server().port());
        ASSERT_TRUE(connection.connected());
        ASSERT_TRUE(connection.send(line + headers));
        bool closed = false;
        const std::string answer = connection.readUntilClosed(10000ms, closed);
        EXPECT_TRUE(closed) << "the connection stayed open";
        EXPECT_EQ(answer.rfind("HTTP/1.1 400 ", 0), 0u) << answer;
        EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << answer;
        EXPECT_EQ(harness.accessLines().size(), logged + 1);
    }
}

TEST_F(GameServerSlowClientTest, ConnectionsFromOneAddressAreBounded)
{
    ServerLimits limits;
    limits.connectionsPerAddress = 4;
    limits.idleTimeout = 30000ms;  // held connections never make way here
    limits.idleYield = limits.firstRequestYield = limits.idleTimeout;
    harness.restartWith(limits);
    const int port = harness.server().port();

    // Four connections, each answered once and kept open.
    std::vector<LoopbackConnection> held;
    for (int i = 0; i < 4; ++i) {
        held.emplace_back(port);
        held.back().send(kKeptOpenRequest);
        ASSERT_TRUE(held.back().speaksOrCloses(5000ms));
    }
    LoopbackConnection extra(port);
    ASSERT_TRUE(extra.connected());
    extra.send(kRequest);
    EXPECT_TRUE(extra.closedUnanswered(5000ms));
    extra.close();
    EXPECT_EQ(harness.server().placesTaken("127.0.0.1"), 4u);  // the refused one took none

    // A freed place serves the next connection.
    held.pop_back();
    ASSERT_TRUE(eventually([&] { return harness.server().placesTaken("127.0.0.1") == 3; }));
    EXPECT_TRUE(harness.rawGet("/v1/do.php?ac=getfuidsstatus&token=bad"));
}

// Connections waiting for a worker hold their address's places too, so one
// address cannot queue more than its bound ahead of everyone else.
TEST_F(GameServerSlowClientTest, QueuedConnectionsCountTowardTheirAddressBound)
{
    ServerLimits limits;
    limits.workers = 1;
    limits.connectionsPerAddress = 2;
    limits.idleTimeout = limits.idleYield = limits.firstRequestYield = std::chrono::hours(1);
    harness.restartWith(limits);
    const int port = harness.server().port();

    // A login held in its token check keeps the only worker.
    harness.network().grant("1001", "net-1001");
    harness.network().holdChecks();
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    auto login = std::async(std::launch::async,
                            [&] { return client.Get("/v1/do.php?ac=auth&uid=1001&sina_token=net-1001"); });
    // Released before the login is waited for, whatever way the test ends.
    const struct Release {
        FakeTokenVerifier& network;
        ~Release() { network.releaseChecks(); }
    } release{harness.network()};
    ASSERT_TRUE(harness.network().awaitHeldChecks(1));

    LoopbackConnection queued(port);
    ASSERT_TRUE(queued.send(kRequest));
    ASSERT_TRUE(eventually([&] { return harness.server().placesTaken("127.0.0.1") == 2; }));
    LoopbackConnection beyond(port);
    beyond.send(kRequest);
    EXPECT_TRUE(beyond.closedUnanswered(10000ms)) << "a third connection from the address was queued";

    harness.network().releaseChecks();
    const auto answer = login.get();
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->body.find("\"token\""), std::string::npos) << answer->body;
    bool closed = false;
    EXPECT_NE(queued.readUntilClosed(10000ms, closed).find("\"error_code\""), std::string::npos);
}

TEST_F(GameServerSlowClientTest, ASecondServerOnTheSameAddressIsRefused)
{
    const int port = harness.server().port();
    auto verifier = std::make_shared<FakeTokenVerifier>();
    KsTempDir folder;
    GameServer second(folder.file("second.db"), 600, verifier);
    EXPECT_FALSE(second.start("127.0.0.1", port));
    EXPECT_EQ(second.startError(), "the address is already in use");

    // The program says so and stops with a failure status.
    const std::string command = std::string(GAMESERVER_EXECUTABLE) + " --listen 127.0.0.1:" +
                                std::to_string(port) + " --db " + folder.file("third.db") + " 2>&1";
    FILE* output = ::popen(command.c_str(), "r");
    ASSERT_NE(output, nullptr);
    std::string text;
    char chunk[256];
    while (size_t got = std::fread(chunk, 1, sizeof chunk, output))
        text.append(chunk, got);
    const int status = ::pclose(output);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << text;
    EXPECT_NE(text.find("cannot listen on 127.0.0.1:" + std::to_string(port) +
                        ": the address is already in use"),
              std::string::npos)
        << text;

    // Every player still reaches the first server.
    EXPECT_FALSE(harness.login("1001").empty());
}

TEST_F(GameServerSlowClientTest, ABurstOfAThousandConnectionsIsAllAnswered)
{
    constexpr int kConnections = 1000;
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < 3 * kConnections) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 3 * kConnections);
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    ServerLimits limits;
    limits.connectionsPerAddress = kConnections;
    harness.restartWith(limits);
    const int port = harness.server().port();

    // All connect at once, then each sends its request as soon as it can.
    std::vector<LoopbackConnection> connections;
    std::vector<pollfd> entries;
    for (int i = 0; i < kConnections; ++i) {
        connections.emplace_back(port, true);
        ASSERT_TRUE(connections.back().connected()) << "connection " << i;
        entries.push_back({connections.back().fd(), POLLOUT, 0});
    }
    std::vector<std::string> answers(kConnections);
    int open = kConnections;
    const auto end = Clock::now() + 20s;
    while (open > 0 && Clock::now() < end) {
        if (::poll(entries.data(), entries.size(), 100) <= 0)
            continue;
        for (int i = 0; i < kConnections; ++i) {
            pollfd& entry = entries[i];
            if (entry.fd < 0 || entry.revents == 0)
                continue;
            if (entry.events == POLLOUT) {
                // Small enough to leave in one piece.
                connections[i].send(kRequest);
                entry.events = POLLIN;
                continue;
            }
            char chunk[1024];
            const ssize_t got = ::recv(entry.fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got > 0) {
                answers[i].append(chunk, static_cast<size_t>(got));
            } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                connections[i].close();
                entry.fd = -1;
                --open;
            }
        }
    }
    int answered = 0;
    for (const std::string& answer : answers)
        answered += answer.find("\"error_code\"") != std::string::npos ? 1 : 0;
    EXPECT_EQ(answered, kConnections);
}
