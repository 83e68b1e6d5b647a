#include "ExhaustedDescriptors.h"
#include "HangGuard.h"
#include "KsRunningThreads.h"
#include "LingeringCloser.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Both ends of a local stream connection, closed when this object goes.
struct SocketPair {
    SocketPair() { ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends); }
    ~SocketPair()
    {
        if (ends[1] >= 0)
            ::close(ends[1]);
    }
    int& server() { return ends[0]; }
    int& client() { return ends[1]; }
    int ends[2] = {-1, -1};
};

// What the client reads next, waiting up to ten seconds: 0 at the end of the
// stream, -1 on a reset or when nothing came.
ssize_t readFromServer(int socket)
{
    pollfd entry{socket, POLLIN, 0};
    char byte;
    return ::poll(&entry, 1, 10000) == 1 ? ::recv(socket, &byte, 1, 0) : -1;
}

// Whether the server's end of the connection closes, waiting up to ten
// seconds without a byte sent (which would wake the closer): a closed
// socket lets its connection go only once no poll holds it.
bool closes(int client)
{
    pollfd hungUp{client, POLLHUP, 0};
    return ::poll(&hungUp, 1, 10000) == 1 && (hungUp.revents & POLLHUP) != 0;
}

// Waits, bounded, until a thread of this process is blocked in poll(), as
// /proc shows the system call a thread waits in ("running" otherwise).
bool awaitPolling(pid_t thread)
{
    for (int wait = 0; wait < 10000; ++wait) {
        std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/syscall");
        long number = -1;
        if (file >> number && (number == SYS_ppoll
#ifdef SYS_poll
                               || number == SYS_poll
#endif
                               ))
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

bool eventually(const LingeringCloser& closer, size_t lingering)
{
    for (int wait = 0; wait < 10000 && closer.lingering() != lingering; ++wait)
        std::this_thread::sleep_for(1ms);
    return closer.lingering() == lingering;
}

// A lingering connection ends its sending side at once, takes what the client
// still sends, and closes once the client has closed its side.
TEST(LingeringCloserTest, ReadsWhatTheClientSendsUntilItCloses)
{
    HangGuard guard(60s, "lingering closes");
    LingeringCloser closer(std::chrono::hours(1), std::chrono::hours(1), 8);
    SocketPair pair;
    closer.close(pair.server());
    EXPECT_EQ(readFromServer(pair.client()), 0) << "the sending side stayed open";
    const std::string late(1 << 20, 'x');
    size_t sent = 0;
    while (sent < late.size()) {
        const ssize_t now = ::send(pair.client(), late.data() + sent, late.size() - sent, MSG_NOSIGNAL);
        ASSERT_GT(now, 0) << "the lingering side stopped reading";
        sent += static_cast<size_t>(now);
    }
    EXPECT_EQ(closer.lingering(), 1u);
    ::shutdown(pair.client(), SHUT_WR);
    EXPECT_TRUE(eventually(closer, 0));
}

// A client that goes quiet, more connections than may linger, and a shutdown
// all close lingering connections at once.
TEST(LingeringCloserTest, QuietClientsTheOldestBeyondCapacityAndAShutdownCloseAtOnce)
{
    HangGuard guard(60s, "lingering closes");
    {
        LingeringCloser quiet(1ms, std::chrono::hours(1), 8);
        SocketPair pair;
        quiet.close(pair.server());
        EXPECT_TRUE(eventually(quiet, 0));
    }
    LingeringCloser closer(std::chrono::hours(1), std::chrono::hours(1), 2);
    SocketPair pairs[3];
    for (SocketPair& pair : pairs) {
        closer.close(pair.server());
        ASSERT_EQ(readFromServer(pair.client()), 0);
    }
    EXPECT_EQ(closer.lingering(), 2u);
    EXPECT_TRUE(closes(pairs[0].client())) << "the oldest still lingers";
    const char byte = 'x';
    EXPECT_EQ(::send(pairs[2].client(), &byte, 1, MSG_NOSIGNAL), 1);
    closer.shutdown();
    EXPECT_EQ(closer.lingering(), 0u);
    EXPECT_LT(::send(pairs[2].client(), &byte, 1, MSG_NOSIGNAL), 0);
}

// Connections handed over from several threads at once never linger beyond
// the capacity, not even for a moment: the oldest close as the newest come.
TEST(LingeringCloserTest, ConnectionsHandedOverAtOnceStayWithinTheCapacity)
{
    HangGuard guard(60s, "lingering closes");
    constexpr size_t kCapacity = 16;
    constexpr size_t kThreads = 8;
    constexpr size_t kEach = 4 * kCapacity / kThreads;
    LingeringCloser closer(std::chrono::hours(1), std::chrono::hours(1), kCapacity);
    std::vector<SocketPair> pairs(kThreads * kEach);
    std::atomic<size_t> most{0};
    std::vector<std::thread> handing;
    for (size_t t = 0; t < kThreads; ++t) {
        handing.emplace_back([&, t] {
            for (size_t i = 0; i < kEach; ++i) {
                closer.close(pairs[t * kEach + i].server());
                size_t seen = closer.lingering();
                size_t before = most;
                while (seen > before && !most.compare_exchange_weak(before, seen)) {
                }
            }
        });
    }
    for (std::thread& thread : handing)
        thread.join();
    EXPECT_LE(most.load(), kCapacity);
    EXPECT_EQ(closer.lingering(), kCapacity);
}

// Asked to make way, as when descriptors run out, the closer closes the
// oldest quarter of its lingering connections at once, and at least one,
// and their connections end although the closer's thread was already
// waiting on them, with nothing due for an hour.
TEST(LingeringCloserTest, MakingWayClosesTheOldestQuarter)
{
    HangGuard guard(60s, "lingering closes");
    std::mutex mutex;
    std::condition_variable changed;
    size_t polled = 0;
    pid_t polling = 0;
    LingeringCloser closer(std::chrono::hours(1), std::chrono::hours(1), 16);
    closer.setBeforePoll([&](size_t count) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            polled = count;
            polling = ::gettid();
        }
        changed.notify_all();
    });
    closer.makeWay();  // none lingers: nothing to close
    SocketPair pairs[8];
    for (SocketPair& pair : pairs) {
        closer.close(pair.server());
        ASSERT_EQ(readFromServer(pair.client()), 0);
    }
    pid_t closerThread = 0;
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return polled == 8; })) << "never polled every connection";
        closerThread = polling;
    }
    // In that poll, not just before it: closed then, a socket would end the poll at once.
    ASSERT_TRUE(awaitPolling(closerThread)) << "the closer's thread never waited in its poll";
    closer.makeWay();
    EXPECT_EQ(closer.lingering(), 6u);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(closes(pairs[i].client())) << "connection " << i;
    const char byte = 'x';
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(::send(pairs[i].client(), &byte, 1, MSG_NOSIGNAL), 1) << "connection " << i;
    for (int left = 5; left >= 0; --left) {
        closer.makeWay();
        EXPECT_EQ(closer.lingering(), static_cast<size_t>(left));
    }
}

// Without a wake descriptor the closer's thread could never be woken: the
// closer is not made, and nothing is left open or running.
TEST(LingeringCloserTest, NoWakeDescriptorNoCloser)
{
    HangGuard guard(10s, "a lingering closer made short of descriptors");
    const size_t open = ExhaustedDescriptors::open();
    const size_t running = ksRunningThreads().size();
    try {
        const ExhaustedDescriptors exhausted;
        ASSERT_TRUE(exhausted.lowered());
        LingeringCloser closer(std::chrono::hours(1), std::chrono::hours(1), 8);
        ADD_FAILURE() << "made without a wake descriptor";
    } catch (const std::system_error& failure) {
        EXPECT_STREQ(failure.what(), "cannot make the lingering closer's wake descriptor: Too many open files");
    }
    EXPECT_EQ(ExhaustedDescriptors::open(), open);
    EXPECT_EQ(ksRunningThreads().size(), running);
}

}  // namespace
