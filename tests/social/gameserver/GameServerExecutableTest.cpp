#include "HangGuard.h"
#include "KsChildProcess.h"
#include "KsTempDir.h"
#include "LoopbackConnection.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>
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

// Whether a signal is in a mask of a status file of /proc ("SigBlk",
// "SigIgn", "ShdPnd": the thread's blocked ones, the process's ignored and
// pending ones).
bool inMask(const std::string& statusPath, const std::string& mask, int signal)
{
    std::ifstream status(statusPath);
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(mask + ":", 0) == 0)
            return ((std::stoull(line.substr(mask.size() + 1), nullptr, 16) >> (signal - 1)) & 1) != 0;
    }
    return false;
}

// As inMask(), for the program's main thread.
bool inStatusMask(pid_t pid, const std::string& mask, int signal)
{
    return inMask("/proc/" + std::to_string(pid) + "/status", mask, signal);
}

// The status files of the program's threads beside its main one. (While the
// main thread waits for signals its mask shows them unblocked: only the
// other threads show what the program blocks.)
std::vector<std::string> otherThreadStatuses(pid_t pid)
{
    std::vector<std::string> statuses;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code failure;
    for (const auto& task : std::filesystem::directory_iterator(tasks, failure)) {
        if (task.path().filename() != std::to_string(pid))
            statuses.push_back(task.path() / "status");
    }
    return statuses;
}

// Waits, bounded, until the program's main thread is in `state` (as /proc
// shows it: 'T' stopped).
bool inState(pid_t pid, char state)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat";
    for (int wait = 0; wait < 10000; ++wait) {
        std::ifstream stat(path);
        std::string line;
        std::getline(stat, line);
        const size_t after = line.rfind(')');
        if (after != std::string::npos && after + 2 < line.size() && line[after + 2] == state)
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

// Waits, bounded, until the program has taken a signal sent to it.
bool taken(pid_t pid, int signal)
{
    for (int wait = 0; wait < 10000 && inStatusMask(pid, "ShdPnd", signal); ++wait)
        std::this_thread::sleep_for(1ms);
    return !inStatusMask(pid, "ShdPnd", signal);
}

// The next line starting with "stopping"; "" when the output ends first or
// none comes within `bound`.
std::string stopLine(KsChildProcess& child, std::chrono::milliseconds bound = 20s)
{
    const auto until = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        const std::optional<std::string> line = child.readLine(std::max(left, 0ms));
        if (!line || line->empty() || line->rfind("stopping", 0) == 0)
            return line.value_or("");
    }
}

// A microblog network whose token checks are held until released.
class HeldNetwork {
public:
    HeldNetwork()
    {
        m_server.Post("/oauth2/get_token_info", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_checking = true;
            m_changed.notify_all();
            m_changed.wait_for(lock, 30s, [this] { return m_released; });
            response.set_content(R"({"uid":"1001","expire_in":3600})", "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~HeldNetwork()
    {
        release();
        m_server.stop();
        m_thread.join();
    }
    HeldNetwork(const HeldNetwork&) = delete;
    HeldNetwork& operator=(const HeldNetwork&) = delete;

    std::string api() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    // Whether a token check came within 30 s.
    bool awaitCheck()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, 30s, [this] { return m_checking; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    httplib::Server m_server;
    int m_port = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_checking = false;
    bool m_released = false;
};

// How one stop row goes: the signals sent, the program's exit status.
struct StopRow {
    const char* what;
    std::vector<int> signals;
    bool together;  // all pending before the program takes any
    int exitStatus;
};

// One row of the stop table below. Every wait is bounded, so a slow or
// failing row fails alone, named, and the next still runs.
void tryStopRow(const StopRow& row)
{
    // Only for a hang the row's own bounds (under 200 s in all) miss.
    HangGuard guard(200s, std::string("the game server's stop row \"") + row.what + "\"");
    // An exit is waited for this long: a sanitizer's leak check at exit is
    // slow on a starved machine.
    constexpr auto kExitBound = 60s;
    HeldNetwork network;
    KsTempDir folder;
    KsChildProcess child(GAMESERVER_EXECUTABLE,
                         {"--listen", "127.0.0.1:0", "--db", folder.file("game.db"), "--network-api", network.api()});
    const int port = child.readListeningPort();
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30);
    std::optional<std::string> answer;
    std::thread loggingIn([&] {
        if (const auto login = client.Get("/v1/do.php?ac=auth&uid=1001&sina_token=net-1001"))
            answer = login->body;
    });
    // The login ends, whatever way the row does, before what it uses goes.
    const struct Join {
        HeldNetwork& network;
        std::thread& thread;
        ~Join()
        {
            network.release();
            if (thread.joinable())
                thread.join();
        }
    } join{network, loggingIn};
    ASSERT_TRUE(network.awaitCheck()) << "the token check never came";

    if (row.together) {
        // Stopped, the program leaves them all pending until it goes on.
        ::kill(child.pid(), SIGSTOP);
        ASSERT_TRUE(inState(child.pid(), 'T')) << "the program did not stop";
        for (const int signal : row.signals)
            ::kill(child.pid(), signal);
        ::kill(child.pid(), SIGCONT);
        ASSERT_FALSE(stopLine(child).empty()) << "no stop line";
    } else {
        ::kill(child.pid(), row.signals.front());
        ASSERT_FALSE(stopLine(child).empty()) << "no stop line";
        // Two signals sent at once may arrive as one: each later one
        // follows the stop line, and is taken while the login is held.
        for (size_t i = 1; i < row.signals.size(); ++i) {
            ::kill(child.pid(), row.signals[i]);
            EXPECT_TRUE(taken(child.pid(), row.signals[i])) << "signal " << i + 1 << " stayed pending";
        }
    }
    if (row.exitStatus != 0) {
        EXPECT_EQ(child.waitFor(kExitBound), std::optional<int>(row.exitStatus))
            << "the program waited for the login";
        return;
    }
    network.release();
    loggingIn.join();
    EXPECT_TRUE(answer) << "the login under way had no answer";
    EXPECT_NE(answer.value_or("").find(R"("token")"), std::string::npos) << answer.value_or("");
    EXPECT_EQ(child.waitFor(kExitBound), std::optional<int>(0)) << "no clean exit";
}

// Stop signals sent while a login is under way (its token check held by the
// network): the first lets the login finish and ends the program cleanly,
// as an operator closing its terminal or a supervisor stopping it expects.
// A hang-up carries no wish to hurry (a closed terminal sends two, a
// supervisor may follow its SIGTERM with one); a second SIGTERM or SIGINT
// ends the program at once.
TEST(GameServerExecutableTest, StopSignalsLetTheRequestUnderWayFinishUnlessTheOperatorHurries)
{
    const StopRow rows[] = {
        {"SIGTERM", {SIGTERM}, false, 0},
        {"SIGINT", {SIGINT}, false, 0},
        {"SIGHUP, its terminal closed", {SIGHUP}, false, 0},
        {"two hang-ups, as a closed terminal sends a foreground job", {SIGHUP, SIGHUP}, false, 0},
        {"SIGTERM then SIGHUP", {SIGTERM, SIGHUP}, false, 0},
        // Taken lowest first: the hang-up, then the SIGTERM sent with it.
        {"SIGTERM and SIGHUP at once, as a supervisor sends them", {SIGTERM, SIGHUP}, true, 0},
        {"SIGTERM then SIGTERM", {SIGTERM, SIGTERM}, false, 1},
        {"SIGINT then SIGTERM", {SIGINT, SIGTERM}, false, 1},
    };
    for (const StopRow& row : rows) {
        SCOPED_TRACE(row.what);
        tryStopRow(row);
    }
}

// One row of the test below: the program started with `signal` ignored.
void tryIgnoredSignalRow(int signal)
{
    // Only for a hang the row's own bounds (under 200 s in all) miss.
    HangGuard guard(200s, std::string("the game server started with ") + strsignal(signal) + " ignored");
    KsTempDir folder;
    KsChildProcess::Options options;
    options.ignoredSignals = {signal};
    KsChildProcess child(GAMESERVER_EXECUTABLE,
                         {"--listen", "127.0.0.1:0", "--db", folder.file("game.db"), "--network-api",
                          "http://127.0.0.1:9"},
                         options);
    const int port = child.readListeningPort();
    ASSERT_GT(port, 0);
    EXPECT_TRUE(inStatusMask(child.pid(), "SigIgn", signal));
    size_t threads = 0;
    std::vector<std::string> termUnblocked;
    std::vector<std::string> ignoredBlocked;
    for (const std::string& thread : otherThreadStatuses(child.pid())) {
        // A sanitizer's own thread blocks every signal, SIGUSR1 among them.
        if (inMask(thread, "SigBlk", SIGUSR1))
            continue;
        ++threads;
        if (!inMask(thread, "SigBlk", SIGTERM))
            termUnblocked.push_back(thread);
        if (inMask(thread, "SigBlk", signal))
            ignoredBlocked.push_back(thread);
    }
    EXPECT_GT(threads, 0u) << "no thread of the program's beside the main one";
    EXPECT_TRUE(termUnblocked.empty()) << termUnblocked.size() << " of " << threads
                                       << " threads leave SIGTERM, waited for, unblocked: " << termUnblocked.front();
    EXPECT_TRUE(ignoredBlocked.empty()) << ignoredBlocked.size() << " of " << threads
                                        << " threads block the ignored signal: " << ignoredBlocked.front();

    ::kill(child.pid(), signal);
    ASSERT_TRUE(taken(child.pid(), signal));
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30);
    const auto reply = client.Get("/v1/do.php?ac=getfuidsstatus");
    ASSERT_TRUE(reply) << "not answered after the ignored signal";
    EXPECT_EQ(reply->body, R"({"error_code":1})");
    // Its access line, with no stop before it.
    std::optional<std::string> line;
    do
        line = child.readLine(20s);
    while (line && !line->empty() && line->find("getfuidsstatus") == std::string::npos &&
           line->rfind("stopping", 0) != 0);
    EXPECT_NE(line.value_or("").find("getfuidsstatus"), std::string::npos)
        << "the signal stopped the program: " << line.value_or("(nothing within 20 s)");
    ::kill(child.pid(), SIGTERM);
    EXPECT_FALSE(stopLine(child).empty()) << "no stop line";
    EXPECT_EQ(child.waitFor(60s), std::optional<int>(0));
}

// A stop signal the program started with ignored stays ignored, neither
// blocked nor waited for, as whoever started it asked: a hang-up under
// `nohup`, Ctrl-C on the script whose `&` job it is. SIGTERM still stops it.
TEST(GameServerExecutableTest, AStopSignalIgnoredAtTheStartStaysIgnored)
{
    for (const int signal : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        tryIgnoredSignalRow(signal);
    }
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
    struct Case {
        std::vector<std::string> workers;
        const char* named;
    };
    // 16 token checks at once (see DescriptorBudgetTest).
    const Case cases[] = {
        {{}, "64 open descriptors are too few for 128 workers beside the server's own files: give it at least 266"},
        {{"--workers", "1"}, "64 open descriptors are too few for 1 worker beside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        KsTempDir folder;
        KsChildProcess::Options options;
        options.openFiles = rlimit{64, 64};
        options.errorsToOutput = true;
        std::vector<std::string> args{"--listen", "127.0.0.1:0", "--db", folder.file("game.db"), "--network-api",
                                      "http://127.0.0.1:9"};
        args.insert(args.end(), c.workers.begin(), c.workers.end());
        KsChildProcess child(GAMESERVER_EXECUTABLE, args, options);
        std::vector<std::string> before;
        ASSERT_GT(child.readListeningPort(&before), 0);
        std::string said;
        for (const std::string& line : before)
            said += line + '\n';
        EXPECT_NE(said.find(c.named), std::string::npos) << said;
        EXPECT_EQ(child.terminate(), 0);
    }
}

// One row of the test below: the program started under a limit of `limit`
// descriptors with `inherited` open beside its standard streams. What it
// said as it refused to start goes to `refusal`, left empty when it served.
void tryDescriptorLimitRow(rlim_t limit, int inherited, std::string& refusal)
{
    const std::string row = "limit " + std::to_string(limit) + ", " + std::to_string(inherited) + " inherited";
    SCOPED_TRACE(row);
    // Only for a hang the row's own bounds (under 110 s in all) miss.
    HangGuard guard(120s, "a game server started short of descriptors, " + row);
    HeldNetwork network;
    network.release();
    KsTempDir folder;
    KsChildProcess::Options options;
    options.openFiles = rlimit{limit, limit};
    options.inheritedDescriptors = inherited;
    options.errorsToOutput = true;
    KsChildProcess child(GAMESERVER_EXECUTABLE,
                         {"--listen", "127.0.0.1:0", "--db", folder.file("game.db"), "--network-api", network.api()},
                         options);
    std::string said;
    std::optional<std::string> line;
    while ((line = child.readLine(20s)) && !line->empty() && line->rfind("listening on", 0) != 0)
        said += *line + '\n';
    ASSERT_TRUE(line) << "neither started nor refused within 20 s: " << said;
    EXPECT_EQ(said.find("Success"), std::string::npos) << said;
    if (line->empty()) {
        EXPECT_EQ(child.waitFor(30s), std::optional<int>(1)) << said;
        EXPECT_TRUE(said.find("Too many open files") != std::string::npos ||
                    said.find("leave too few for a connection and its token check: give it at least " +
                              std::to_string(limit + 1)) != std::string::npos ||
                    said.find("leave too few for a connection and its token check: give it at least " +
                              std::to_string(limit + 2)) != std::string::npos)
            << said;
        refusal = said;
        return;
    }
    // Whatever says it listens serves: a login, with its token check.
    httplib::Client client("127.0.0.1", std::stoi(line->substr(line->rfind(':') + 1)));
    client.set_read_timeout(30);
    const auto login = client.Get("/v1/do.php?ac=auth&uid=1001&sina_token=net-1001");
    EXPECT_TRUE(login && login->body.find(R"("token")") != std::string::npos)
        << (login ? login->body : httplib::to_string(login.error()));
    ::kill(child.pid(), SIGTERM);
    EXPECT_EQ(child.waitFor(30s), std::optional<int>(0)) << "the stop did not end";
}

// Under every descriptor limit from the smallest that loads the program up,
// with only the standard streams open and with two more inherited, the
// program either refuses to start, with exit status 1 and the reason (the
// database, the listening socket, a wake descriptor, none left for a
// connection), or starts, serves a login and ends promptly on SIGTERM. A
// server that started without a wake descriptor would never finish its
// stop; one with no descriptor left for a connection would say it listens
// and answer nobody.
TEST(GameServerExecutableTest, AServerShortOfDescriptorsAtStartRefusesOrServes)
{
    std::vector<std::string> refusals;
    int served = 0;
    for (const int inherited : {0, 2}) {
        // Below this the loader has no descriptor to load the program with.
        const rlim_t loads = 4 + static_cast<rlim_t>(inherited);
        for (rlim_t limit = loads; limit <= 16; ++limit) {
            std::string refusal;
            tryDescriptorLimitRow(limit, inherited, refusal);
            if (refusal.empty())
                ++served;
            else
                refusals.push_back(refusal);
        }
    }
    const auto refusedFor = [&](const char* what) {
        return std::count_if(refusals.begin(), refusals.end(),
                             [&](const std::string& said) { return said.find(what) != std::string::npos; });
    };
    EXPECT_GT(refusedFor("wake descriptor: Too many open files"), 0) << "no limit ran out at a wake descriptor";
    EXPECT_GT(refusedFor("leave too few for a connection"), 0) << "no limit left too few for a connection";
    EXPECT_GT(served, 0) << "no limit served";
}

// Lines of what the program wrote after "listening on": its access lines,
// the counts of lines dropped, the stop line and the rest.
struct OutputAfterListening {
    int accessLines = 0;
    int dropped = 0;  // as the counts say
    bool stopLine = false;
    std::vector<std::string> others;
    bool countBeforeLastAccessLine = false;  // a count came, then more access lines
};

OutputAfterListening linesOf(const std::string& text)
{
    static const std::regex access(
        R"(127\.0\.0\.1 GET /v1/do\.php\?ac=getfuidsstatus 200 in=0B out=16B [0-9]+\.[0-9]ms)");
    static const std::regex count("vantorel-gameserver: ([0-9]+) lines? dropped here: the output was not read");
    OutputAfterListening seen;
    std::istringstream lines(text);
    bool counted = false;
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, access)) {
            ++seen.accessLines;
            seen.countBeforeLastAccessLine = seen.countBeforeLastAccessLine || counted;
        } else if (std::regex_match(line, match, count)) {
            seen.dropped += std::stoi(match[1]);
            counted = true;
        } else if (line.rfind("stopping: ", 0) == 0) {
            seen.stopLine = true;
        } else {
            seen.others.push_back(line);
        }
    }
    return seen;
}

// One status poll; whether it was answered.
bool pollStatus(httplib::Client& client)
{
    const auto reply = client.Get("/v1/do.php?ac=getfuidsstatus");
    return reply && reply->body == R"({"error_code":1})";
}

// `count` status polls, over a few connections at once; how many were
// answered.
int pollStatus(int port, int count)
{
    constexpr int kConnections = 8;
    const auto connect = [port] {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_keep_alive(true);
        client->set_read_timeout(30);
        return client;
    };
    // The first on this thread: what the library makes on its first use is
    // made before the others start.
    if (count == 0 || !pollStatus(*connect()))
        return 0;
    std::atomic<int> answered{1};
    std::vector<std::thread> clients;
    for (int c = 0; c < kConnections; ++c) {
        clients.emplace_back([&, polls = (count - 1) / kConnections + (c < (count - 1) % kConnections ? 1 : 0)] {
            const auto client = connect();
            for (int i = 0; i < polls && pollStatus(*client); ++i)
                ++answered;
        });
    }
    for (std::thread& client : clients)
        client.join();
    return answered;
}

// Waits, bounded, until nothing listens on the loopback port.
bool closes(int port)
{
    for (int wait = 0; wait < 20000; ++wait) {
        if (!LoopbackConnection(port).connected())
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

// The flags a descriptor of the program was opened with, as /proc shows them.
int openFlags(pid_t pid, int fd)
{
    std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(fd));
    for (std::string line; std::getline(info, line);) {
        if (line.rfind("flags:", 0) == 0)
            return std::stoi(line.substr(6), nullptr, 8);
    }
    return -1;
}

// How one row of the test below treats the program's output.
struct UnreadOutputRow {
    const char* what;
    bool errorsToo;  // standard error on the same pipe (2>&1)
    enum { Stop, HurriedStop, ReadAgain, ReadAtTheStop } then;
    KsChildProcess::Options::Output output = KsChildProcess::Options::Output::Pipe;
};

void tryUnreadOutputRow(const UnreadOutputRow& row)
{
    // Only for a hang the row's own bounds (under 250 s in all) miss.
    HangGuard guard(270s, std::string("a game server whose output nobody reads, ") + row.what);
    constexpr int kRequests = 4000;  // some 250 KB of access lines: the pipe holds 64 KB
    HeldNetwork network;
    KsTempDir folder;
    KsChildProcess::Options options;
    options.errorsToOutput = row.errorsToo;
    options.output = row.output;
    const bool terminal = row.output == KsChildProcess::Options::Output::Terminal;
    KsChildProcess child(GAMESERVER_EXECUTABLE,
                         {"--listen", "127.0.0.1:0", "--db", folder.file("game.db"), "--network-api", network.api()},
                         options);
    const int port = child.readListeningPort();
    ASSERT_GT(port, 0);
    if (row.errorsToo && row.output != KsChildProcess::Options::Output::Socket) {
        // Standard output is a description of the program's own that never
        // blocks; the one it was started with, which standard error still
        // holds, is left as it was for whoever shares it. (A socket is sent
        // to without waiting, call by call.)
        EXPECT_NE(openFlags(child.pid(), STDOUT_FILENO) & O_NONBLOCK, 0);
        EXPECT_EQ(openFlags(child.pid(), STDERR_FILENO) & O_NONBLOCK, 0);
    }
    // Nobody reads the output from here on.
    EXPECT_EQ(pollStatus(port, kRequests), kRequests) << "requests went unanswered";
    int expectedLines = kRequests;
    std::string read;
    if (row.then == UnreadOutputRow::ReadAgain) {
        // Whoever reads it again finds the count of what was dropped, then
        // the lines that follow.
        std::optional<std::string> line;
        while ((line = child.readLine(30s)) && !line->empty() && line->find(" dropped here: ") == std::string::npos)
            read += *line + '\n';
        ASSERT_TRUE(line && !line->empty()) << "no count of the lines dropped once the output was read";
        read += *line + '\n';
        std::thread reader([&] { read += child.readRest(); });
        EXPECT_EQ(pollStatus(port, 1), 1);
        ++expectedLines;
        ::kill(child.pid(), SIGTERM);
        EXPECT_EQ(child.waitFor(60s), std::optional<int>(0)) << "no clean exit";
        reader.join();
        const OutputAfterListening seen = linesOf(read);
        EXPECT_TRUE(seen.others.empty()) << "not a whole line: " << seen.others.front();
        EXPECT_GT(seen.dropped, 0) << "no count of the lines dropped";
        EXPECT_TRUE(seen.countBeforeLastAccessLine) << "the count came after the lines that followed it";
        EXPECT_TRUE(seen.stopLine) << "the stop line was lost";
        EXPECT_EQ(seen.accessLines + seen.dropped, expectedLines) << "lines neither written nor counted";
        return;
    }
    if (row.then == UnreadOutputRow::HurriedStop) {
        // A login under way holds the stop; a second signal ends it at once.
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(30);
        std::thread loggingIn([&] { client.Get("/v1/do.php?ac=auth&uid=1001&sina_token=net-1001"); });
        const struct Join {
            HeldNetwork& network;
            std::thread& thread;
            ~Join()
            {
                network.release();
                thread.join();
            }
        } join{network, loggingIn};
        ASSERT_TRUE(network.awaitCheck()) << "the token check never came";
        ::kill(child.pid(), SIGTERM);
        // Signals that come together ask for one stop: the second follows
        // the stop's beginning, told by the port, closed as the stop begins.
        ASSERT_TRUE(closes(port)) << "the stop did not begin";
        ::kill(child.pid(), SIGTERM);
        EXPECT_EQ(child.waitFor(30s), std::optional<int>(1)) << "the second signal did not end it at once";
    } else if (row.then == UnreadOutputRow::ReadAtTheStop) {
        // Read again as the program stops: its exit waits for the reader to
        // take what is left.
        std::thread reader([&] { read = child.readRest(); });
        ::kill(child.pid(), SIGTERM);
        EXPECT_EQ(child.waitFor(30s), std::optional<int>(0)) << "the stop waited on the output";
        reader.join();
    } else {
        ::kill(child.pid(), SIGTERM);
        EXPECT_EQ(child.waitFor(30s), std::optional<int>(0)) << "the stop waited on the output";
    }
    // What a reader who comes later finds: whole lines, and every one either
    // there or counted, the last ones included.
    if (row.then != UnreadOutputRow::ReadAtTheStop)
        read = child.readRest();
    // A terminal takes part of a line when it has room for no more; the rest
    // of a line begun as the program exits never comes.
    if (terminal && !read.empty() && read.back() != '\n')
        read.erase(read.rfind('\n') + 1);
    EXPECT_TRUE(read.empty() || read.back() == '\n') << "the last line is cut";
    OutputAfterListening seen = linesOf(read);
    if (row.then == UnreadOutputRow::HurriedStop && row.errorsToo) {
        ASSERT_FALSE(seen.others.empty());
        EXPECT_EQ(seen.others.back(), "vantorel-gameserver: ended at once on a second signal (SIGTERM)");
        seen.others.pop_back();
    }
    EXPECT_TRUE(seen.others.empty()) << "not a whole line: " << seen.others.front();
    if (terminal) {
        // Nor can a full terminal be widened: what was left at exit is lost.
        EXPECT_GT(seen.accessLines, 0);
        return;
    }
    EXPECT_GT(seen.dropped, 0) << "no count of the lines dropped";
    EXPECT_TRUE(seen.stopLine) << "the stop line was lost";
    EXPECT_EQ(seen.accessLines + seen.dropped, expectedLines) << "lines neither written nor counted";
}

// Output nobody reads (`| less` left alone, a stalled log reader) never
// holds serving or the stop back: every request is answered, SIGTERM ends
// the program cleanly and a second one at once. Access lines that found no
// room are dropped whole and counted, and the count reaches the reader,
// where they went missing, however late it comes; the program's own lines
// (its stop) are kept.
TEST(GameServerExecutableTest, OutputNobodyReadsHoldsBackNeitherServingNorTheStop)
{
    const UnreadOutputRow rows[] = {
        {"standard output, then SIGTERM", false, UnreadOutputRow::Stop},
        {"standard output and error, then SIGTERM", true, UnreadOutputRow::Stop},
        {"standard output and error, then two SIGTERMs during a login", true, UnreadOutputRow::HurriedStop},
        {"standard output, then read again", false, UnreadOutputRow::ReadAgain},
        {"standard output and error a terminal, then SIGTERM", true, UnreadOutputRow::Stop,
         KsChildProcess::Options::Output::Terminal},
        {"standard output and error a socket, as a journal takes them, read again at SIGTERM", true,
         UnreadOutputRow::ReadAtTheStop, KsChildProcess::Options::Output::Socket},
    };
    for (const UnreadOutputRow& row : rows) {
        SCOPED_TRACE(row.what);
        tryUnreadOutputRow(row);
    }
}

// A user of its own for children run as someone else: no other process
// counts against its limits.
KsChildProcess::Options::User unprivilegedUser()
{
    const auto id = static_cast<uid_t>(200000 + ::getpid());
    return {id, static_cast<gid_t>(id)};
}

// A database folder the program may not write is named with that cause; a
// missing one is still named as missing.
TEST(GameServerExecutableTest, ADatabaseFolderItMayNotWriteIsNamedAsSuch)
{
    const KsChildProcess::Options::User user = unprivilegedUser();
    const std::string whyNot = KsChildProcess::whyNotRunAs(user);
    if (!whyNot.empty())
        GTEST_SKIP() << "cannot run the program as another user: " << whyNot;
    HangGuard guard(120s, "the game server refusing a database folder");
    KsTempDir root;
    ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
    const std::string rootOwned = root.file("root-owned");
    const std::string readOnly = root.file("read-only");
    const std::string withDatabase = root.file("with-database");
    ASSERT_EQ(::mkdir(rootOwned.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(readOnly.c_str(), 0555), 0);
    ASSERT_EQ(::chown(readOnly.c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(::mkdir(withDatabase.c_str(), 0755), 0);
    {
        // A database of the user's own, made beside no journal files.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((withDatabase + "/game.db").c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_EQ(::chown((withDatabase + "/game.db").c_str(), user.uid, user.gid), 0);
    }
    struct Case {
        std::string folder;
        std::string said;
    };
    const Case cases[] = {
        {rootOwned, "cannot create it in the folder " + rootOwned + ": Permission denied"},
        {readOnly, "cannot create it in the folder " + readOnly + ": Permission denied"},
        {withDatabase, "cannot make its journal files in the folder " + withDatabase + ": Permission denied"},
        {root.file("missing"), "unable to open database file (No such file or directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        KsChildProcess::Options options;
        options.user = user;
        options.errorsToOutput = true;
        KsChildProcess child(GAMESERVER_EXECUTABLE,
                             {"--listen", "127.0.0.1:0", "--db", c.folder + "/game.db"}, options);
        EXPECT_EQ(child.waitFor(30s), std::optional<int>(1));
        const std::string said = child.readRest();
        EXPECT_NE(said.find("vantorel-gameserver: cannot open " + c.folder + "/game.db: " + c.said),
                  std::string::npos)
            << said;
    }
}

// A start short of tasks (a limit on the processes and threads of the user
// it runs as) stops before "listening on" and names the thread it could not
// have, each in turn as the limit rises: the one a stop runs on is made at
// start, so that a server that started can always stop. With one more it
// serves and stops cleanly. (A sanitizer's own thread may take a task of
// its own, so each name may stand for more than one limit.)
TEST(GameServerExecutableTest, AStartShortOfTasksNamesTheThreadItCouldNotHave)
{
    const KsChildProcess::Options::User user = unprivilegedUser();
    const std::string whyNot = KsChildProcess::whyNotRunAs(user);
    if (!whyNot.empty())
        GTEST_SKIP() << "cannot run the program as another user: " << whyNot;
    const std::vector<std::string> threads = {"the stopping thread", "the worker threads",
                                              "the lingering closer's thread", "the listener's thread"};
    const std::regex refusal(
        "vantorel-gameserver: cannot listen on 127\\.0\\.0\\.1:0: cannot start (.+): Resource temporarily "
        "unavailable");
    KsTempDir root;
    ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(root.path().c_str(), user.uid, user.gid), 0);
    std::vector<std::string> named;  // in turn, each once
    bool served = false;
    for (rlim_t tasks = 1; tasks <= 12 && !served; ++tasks) {
        SCOPED_TRACE("tasks " + std::to_string(tasks));
        HangGuard guard(120s, "a game server started short of tasks: " + std::to_string(tasks));
        KsChildProcess::Options options;
        options.user = user;
        options.tasks = tasks;
        options.errorsToOutput = true;
        const std::string database = root.file("game" + std::to_string(tasks) + ".db");
        KsChildProcess child(GAMESERVER_EXECUTABLE,
                             {"--listen", "127.0.0.1:0", "--db", database, "--network-api", "http://127.0.0.1:9",
                              "--workers", "1"},
                             options);
        std::vector<std::string> before;
        const int port = child.readListeningPort(&before);
        if (port > 0) {
            served = true;
            EXPECT_EQ(pollStatus(port, 1), 1);
            ::kill(child.pid(), SIGTERM);
            EXPECT_EQ(child.waitFor(30s), std::optional<int>(0)) << "the stop did not end";
            break;
        }
        EXPECT_EQ(child.waitFor(30s), std::optional<int>(1));
        std::string said;
        std::smatch match;
        for (const std::string& line : before) {
            said += line + '\n';
            if (std::regex_match(line, match, refusal) && (named.empty() || named.back() != match[1]))
                named.push_back(match[1]);
        }
        ASSERT_TRUE(std::any_of(before.begin(), before.end(),
                                [&](const std::string& line) { return std::regex_match(line, refusal); }))
            << "neither served nor named a thread: " << said;
    }
    EXPECT_EQ(named, threads) << "the threads named, in turn, as the limit rose";
    EXPECT_TRUE(served) << "no limit served";
}

// One row of the test below: the start waits behind a lock another program
// holds, then `signal` comes, or, with 0, the lock is let go.
void tryLockedDatabaseRow(const char* signalName, int signal)
{
    // Only for a hang the row's own bounds (under 150 s in all) miss.
    HangGuard guard(180s, std::string("the game server starting behind a locked database, ") + signalName);
    // An exit is waited for this long: a sanitizer's leak check at exit is
    // slow on a starved machine.
    constexpr auto kExitBound = 30s;
    KsTempDir folder;
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(folder.file("game.db").c_str(), &holder), SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closeHolder(holder, sqlite3_close);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    KsChildProcess::Options options;
    options.errorsToOutput = true;
    KsChildProcess child(GAMESERVER_EXECUTABLE,
                         {"--listen", "127.0.0.1:0", "--db", folder.file("game.db"), "--network-api",
                          "http://127.0.0.1:9"},
                         options);
    std::optional<std::string> line;
    do
        line = child.readLine(20s);
    while (line && !line->empty() && line->find("waiting for the database") == std::string::npos);
    ASSERT_TRUE(line && !line->empty()) << "the wait was silent";
    if (signal != 0) {
        ::kill(child.pid(), signal);
        EXPECT_EQ(child.waitFor(kExitBound), std::optional<int>(0)) << "the stop was not heard during the wait";
        const std::string said = child.readRest();
        EXPECT_NE(said.find(std::string("stopped on ") + signalName + " while waiting for the database"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("listening on"), std::string::npos) << said;
        return;
    }
    ASSERT_EQ(sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    const int port = child.readListeningPort();
    ASSERT_GT(port, 0) << "the start gave up";
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30);
    const auto reply = client.Get("/v1/do.php?ac=getfuidsstatus");
    ASSERT_TRUE(reply) << "not answered after the lock was let go";
    EXPECT_EQ(reply->body, R"({"error_code":1})");
    ::kill(child.pid(), SIGTERM);
    EXPECT_EQ(child.waitFor(kExitBound), std::optional<int>(0));
}

// A start that waits for another program's lock on the database (an
// operator's open transaction, a backup) says so once the wait passes a
// second. A stop signal then ends the start and says why, while the lock is
// still held; a lock let go instead lets the start go on.
TEST(GameServerExecutableTest, AStartWaitingForALockedDatabaseSaysSoAndHearsAStop)
{
    struct Case {
        const char* what;
        int signal;  // 0: the lock is let go instead
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM},
        {"SIGINT", SIGINT},
        {"the lock let go", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tryLockedDatabaseRow(c.what, c.signal);
    }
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
