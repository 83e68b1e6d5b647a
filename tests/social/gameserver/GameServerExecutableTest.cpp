#include "HangGuard.h"
#include "KsChildProcess.h"
#include "KsTempDir.h"
#include "LoopbackConnection.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A copy of the program's socket listening on `port`, taken from its
// descriptor table; -1 when there is none.
int listeningSocketOf(pid_t pid, int port)
{
    const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (process < 0)
        return -1;
    int found = -1;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", failure)) {
        const int copy = static_cast<int>(::syscall(SYS_pidfd_getfd, process, std::stoi(entry.path().filename()), 0));
        if (copy < 0)
            continue;
        int listening = 0;
        socklen_t size = sizeof listening;
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (found < 0 && ::getsockopt(copy, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening != 0 &&
            ::getsockname(copy, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            ntohs(address.sin_port) == port) {
            found = copy;
            continue;
        }
        ::close(copy);
    }
    ::close(process);
    return found;
}

// Reads a child's output to its end on a thread of its own, so that the child
// never waits on a full pipe; the child is stopped before this goes.
class DrainedOutput {
public:
    explicit DrainedOutput(KsChildProcess& child) : m_child(child), m_thread([this] { m_child.readRest(); }) {}
    ~DrainedOutput()
    {
        m_child.terminate();
        m_thread.join();
    }
    DrainedOutput(const DrainedOutput&) = delete;
    DrainedOutput& operator=(const DrainedOutput&) = delete;

private:
    KsChildProcess& m_child;
    std::thread m_thread;
};

// Whether every connection has something to read (or has ended) by `until`.
bool allSpeak(const std::vector<LoopbackConnection>& connections, std::chrono::steady_clock::time_point until)
{
    std::vector<pollfd> waiting;
    for (const LoopbackConnection& connection : connections)
        waiting.push_back({connection.fd(), POLLIN, 0});
    while (!waiting.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(waiting.data(), waiting.size(), static_cast<int>(left.count())) <= 0)
            return false;
        waiting.erase(std::remove_if(waiting.begin(), waiting.end(), [](const pollfd& entry) { return entry.revents != 0; }),
                      waiting.end());
    }
    return true;
}

// A stop signal ends the program at once, with a connection left idle whose
// idle time is far from over.
TEST(GameServerExecutableTest, ServesOnLoopbackUntilTerminated)
{
    HangGuard guard(std::chrono::seconds(60), "the game server stopping on SIGTERM");
    KsTempDir folder;
    KsChildProcess child(GAMESERVER_EXECUTABLE,
                         {"--listen", "127.0.0.1:0", "--db", folder.file("game.db"), "--rit", "30", "--network-api",
                          "http://127.0.0.1:9", "--trusted-proxy", "127.0.0.1", "--idle-timeout-ms", "600000"});
    ASSERT_GT(child.pid(), 0);
    const int port = child.readListeningPort();
    ASSERT_GT(port, 0);

    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    const std::string token(32, 'e');
    const auto reply = client.Get("/v1/do.php?ac=getfuidsstatus&token=" + token + "&t=1");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, R"({"error_code":2})");
    // One access line per request, without the token.
    const std::string access = child.readLine();
    EXPECT_NE(access.find("127.0.0.1 GET /v1/do.php?ac=getfuidsstatus&token=*&t=1 200 in=0B out=16B "),
              std::string::npos)
        << access;
    EXPECT_EQ(access.find(token), std::string::npos) << access;
    // Through the named proxy the line names the address it forwards.
    ASSERT_TRUE(
        client.Get("/v1/do.php?ac=getfuidsstatus&token=0&t=2", {{"X-Forwarded-For", "10.1.2.3, 198.51.100.7"}}));
    const std::string forwarded = child.readLine();
    EXPECT_EQ(forwarded.rfind("198.51.100.7 GET /v1/do.php?ac=getfuidsstatus&token=*&t=2 200 ", 0), 0u) << forwarded;
    EXPECT_EQ(child.terminate(), 0);
}

// Each stop signal lets the request under way finish (here a login whose
// token check the network answers only after the signal) and ends the
// program cleanly, as an operator closing its terminal or a supervisor
// stopping it expects.
TEST(GameServerExecutableTest, AStopSignalLetsTheRequestUnderWayFinish)
{
    HangGuard guard(120s, "the game server stopping on each signal");
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        std::mutex mutex;
        std::condition_variable changed;
        bool checking = false;
        bool released = false;
        httplib::Server network;
        network.Post("/oauth2/get_token_info", [&](const httplib::Request&, httplib::Response& response) {
            std::unique_lock<std::mutex> lock(mutex);
            checking = true;
            changed.notify_all();
            changed.wait_for(lock, 30s, [&] { return released; });
            response.set_content(R"({"uid":"1001","expire_in":3600})", "application/json");
        });
        const int networkPort = network.bind_to_any_port("127.0.0.1");
        std::thread networkThread([&] { network.listen_after_bind(); });
        const struct Stop {
            httplib::Server& server;
            std::thread& thread;
            ~Stop()
            {
                server.stop();
                thread.join();
            }
        } stopNetwork{network, networkThread};

        KsTempDir folder;
        KsChildProcess child(GAMESERVER_EXECUTABLE, {"--listen", "127.0.0.1:0", "--db", folder.file("game.db"),
                                                     "--network-api", "http://127.0.0.1:" + std::to_string(networkPort)});
        const int port = child.readListeningPort();
        ASSERT_GT(port, 0);
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(30);
        std::optional<std::string> answer;
        std::thread loggingIn([&] {
            if (const auto login = client.Get("/v1/do.php?ac=auth&uid=1001&sina_token=net-1001"))
                answer = login->body;
        });
        {
            std::unique_lock<std::mutex> lock(mutex);
            EXPECT_TRUE(changed.wait_for(lock, 30s, [&] { return checking; })) << "the token check never came";
        }
        ::kill(child.pid(), signal);
        std::string line;
        do
            line = child.readLine();
        while (!line.empty() && line.rfind("stopping", 0) != 0);
        EXPECT_FALSE(line.empty()) << "no stop line";
        {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
            changed.notify_all();
        }
        loggingIn.join();
        ASSERT_TRUE(answer) << "the login under way had no answer";
        EXPECT_NE(answer->find(R"("token")"), std::string::npos) << *answer;
        EXPECT_EQ(child.wait(), 0);
    }
}

// A second stop signal ends the program at once, while the first still
// waits for a request under way: here a login whose token check the
// network never answers.
TEST(GameServerExecutableTest, ASecondStopSignalEndsItAtOnce)
{
    HangGuard guard(std::chrono::seconds(60), "the game server ending on a second signal");
    const int network = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(network, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(network, 4), 0);
    ASSERT_EQ(::getsockname(network, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string api = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";

    KsTempDir folder;
    KsChildProcess child(GAMESERVER_EXECUTABLE,
                         {"--listen", "127.0.0.1:0", "--db", folder.file("game.db"), "--network-api", api});
    const int port = child.readListeningPort();
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30);
    std::thread login([&] { client.Get("/v1/do.php?ac=auth&uid=1001&sina_token=net-1001"); });
    pollfd checking{network, POLLIN, 0};
    const bool held = ::poll(&checking, 1, 30000) == 1;
    const int check = held ? ::accept(network, nullptr, nullptr) : -1;
    ::kill(child.pid(), SIGTERM);
    // Two signals sent at once may arrive as one: the second follows the first's notice.
    std::string line;
    do
        line = child.readLine();
    while (!line.empty() && line.rfind("stopping", 0) != 0);
    ::kill(child.pid(), SIGTERM);
    const int status = child.wait();
    login.join();
    ::close(check);
    ::close(network);
    EXPECT_TRUE(held) << "the token check never reached the network";
    EXPECT_EQ(status, 1) << "the program waited for the login under way";
}

// When its listening socket fails under it (here shut down from outside,
// through a copy taken from the program's descriptor table), the program says
// why and exits non-zero rather than staying up, deaf to every client.
TEST(GameServerExecutableTest, AFailedListenerEndsTheProgramWithTheReason)
{
    HangGuard guard(60s, "the game server ending when its listener fails");
    KsTempDir folder;
    KsChildProcess::Options options;
    options.errorsToOutput = true;
    KsChildProcess child(GAMESERVER_EXECUTABLE,
                         {"--listen", "127.0.0.1:0", "--db", folder.file("game.db"), "--network-api", "http://127.0.0.1:9"},
                         options);
    const int port = child.readListeningPort();
    ASSERT_GT(port, 0);
    const int listening = listeningSocketOf(child.pid(), port);
    ASSERT_GE(listening, 0) << "no listening socket in the program's descriptor table";
    ASSERT_EQ(::shutdown(listening, SHUT_RDWR), 0);
    ::close(listening);
    const std::optional<int> status = child.waitFor(10s);
    ASSERT_TRUE(status) << "the program stayed up after its listener failed";
    EXPECT_EQ(*status, 1);
    const std::string said = child.readRest();
    EXPECT_NE(said.find(std::strerror(EINVAL)), std::string::npos) << said;
}

// Under a low descriptor limit, more clients than the limit take their
// answers and then trickle a byte now and then without ever closing: the
// program raises its soft limit to the hard one and says so, and a normal
// request is still answered at once.
TEST(GameServerExecutableTest, ClientsLingeringBeyondTheDescriptorLimitLeaveRoomForOthers)
{
    constexpr rlim_t kSoftLimit = 128;
    constexpr rlim_t kHardLimit = 256;
    constexpr int kLingering = 320;
    constexpr int kAddresses = 16;  // well within the bound per address
    HangGuard guard(90s, "a normal request among lingering clients");
    KsTempDir folder;
    KsChildProcess::Options options;
    options.openFiles = rlimit{kSoftLimit, kHardLimit};
    KsChildProcess child(GAMESERVER_EXECUTABLE,
                         {"--listen", "127.0.0.1:0", "--db", folder.file("game.db"), "--network-api", "http://127.0.0.1:9"},
                         options);
    std::vector<std::string> before;
    const int port = child.readListeningPort(&before);
    ASSERT_GT(port, 0);
    const std::string descriptors = before.empty() ? "" : before.front();
    EXPECT_EQ(descriptors.rfind("open descriptors: " + std::to_string(kHardLimit) + " ", 0), 0u) << descriptors;
    const DrainedOutput drained(child);

    const std::string request = "GET /v1/do.php?ac=getfuidsstatus HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    std::vector<LoopbackConnection> lingering;
    for (int i = 0; i < kLingering; ++i) {
        lingering.emplace_back(port, false, "127.0.0." + std::to_string(2 + i % kAddresses));
        ASSERT_TRUE(lingering.back().connected() && lingering.back().send(request)) << "client " << i;
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!done) {
            for (const LoopbackConnection& connection : lingering)
                connection.send("x");
            std::this_thread::sleep_for(500ms);
        }
    });
    EXPECT_TRUE(allSpeak(lingering, std::chrono::steady_clock::now() + 5s)) << "a lingering client had no answer";

    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2);
    client.set_read_timeout(2);
    const auto reply = client.Get("/v1/do.php?ac=getfuidsstatus");
    done = true;
    trickle.join();
    ASSERT_TRUE(reply) << "a normal request waited more than 2 s: " << httplib::to_string(reply.error());
    EXPECT_EQ(reply->body, R"({"error_code":1})");
}

// Below the limit its bounds need, the program still serves, and says on
// standard error how many descriptors to give it.
TEST(GameServerExecutableTest, ADescriptorLimitTooLowIsNamedWithWhatToGive)
{
    HangGuard guard(60s, "the game server starting under a low descriptor limit");
    KsTempDir folder;
    KsChildProcess::Options options;
    options.openFiles = rlimit{64, 64};
    options.errorsToOutput = true;
    KsChildProcess child(GAMESERVER_EXECUTABLE,
                         {"--listen", "127.0.0.1:0", "--db", folder.file("game.db"), "--network-api", "http://127.0.0.1:9"},
                         options);
    std::vector<std::string> before;
    ASSERT_GT(child.readListeningPort(&before), 0);
    std::string said;
    for (const std::string& line : before)
        said += line + '\n';
    // 128 workers and 16 token checks at once (see DescriptorBudgetTest).
    EXPECT_NE(said.find("64 open descriptors are too few"), std::string::npos) << said;
    EXPECT_NE(said.find("give it at least 266"), std::string::npos) << said;
    EXPECT_EQ(child.terminate(), 0);
}

TEST(GameServerExecutableTest, HelpOrBadCommandLineOrDatabase)
{
    KsTempDir folder;
    KsChildProcess help(GAMESERVER_EXECUTABLE, {"--help"});
    EXPECT_EQ(help.readLine().rfind("usage: vantorel-gameserver", 0), 0u);
    EXPECT_EQ(help.wait(), 0);
    EXPECT_EQ(KsChildProcess(GAMESERVER_EXECUTABLE, {"--listen", "127.0.0.1"}).wait(), 2);
    EXPECT_EQ(KsChildProcess(GAMESERVER_EXECUTABLE,
                             {"--listen", "127.0.0.1:0", "--db", folder.file("no/such/folder/game.db")})
                  .wait(),
              1);
}

}  // namespace
