#include "ConnectionListener.h"
#include "ExhaustedDescriptors.h"
#include "HangGuard.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <string>
#include <system_error>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Stands among accept's results for a quiet spell of a burst's gap, after
// which a burst of shortages is over.
constexpr int kQuietSpell = -1;

// Accept's results in turn (an errno, or 0 for a connection) and what the
// loop made of them.
struct Case {
    const char* what;
    std::vector<int> results;
    int pauses;                        // shortages the loop waits after
    std::vector<const char*> logged;   // the error each log line names
    int madeWay;
    const char* endedBy;               // nullptr: it ran until stopped
};

TEST(ConnectionListenerTest, ErrorsThatPassAreRiddenOutAndAnyOtherEndsTheLoop)
{
    HangGuard guard(60s, "the accept loop");
    const Case cases[] = {
        {"the network's and the client's errors pass at once, unlogged",
         {EPROTO, ECONNABORTED, ENETUNREACH, EHOSTUNREACH, EPERM, EINTR, EAGAIN, 0}, 0, {}, 0, nullptr},
        {"shortages pass after a pause, logged once per burst and per kind",
         {ENOBUFS, ENOBUFS, ENOMEM, 0, ENOBUFS, 0}, 4, {"ENOBUFS", "ENOMEM"}, 0, nullptr},
        {"shortages of two kinds in turn are logged once each",
         {ENOBUFS, ENOMEM, ENOBUFS, ENOMEM, ENOBUFS, ENOMEM, 0}, 6, {"ENOBUFS", "ENOMEM"}, 0, nullptr},
        {"a burst ends after a quiet spell: the same kinds are logged again",
         {ENOBUFS, ENOMEM, kQuietSpell, ENOMEM, ENOBUFS, 0}, 4, {"ENOBUFS", "ENOMEM", "ENOMEM", "ENOBUFS"}, 0,
         nullptr},
        {"for want of descriptors lingering connections make way first",
         {EMFILE, EMFILE, ENFILE, 0}, 3, {"EMFILE", "ENFILE"}, 3, nullptr},
        {"the few accepts that making way allows do not end the burst",
         {EMFILE, 0, EMFILE, 0, EMFILE, 0}, 3, {"EMFILE"}, 3, nullptr},
        {"a listening socket shut down ends the loop", {0, EINVAL}, 0, {}, 0, "EINVAL"},
        {"a listening socket closed ends the loop", {EBADF}, 0, {}, 0, "EBADF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Always readable, as a listening socket with connections waiting.
        const int listening = ::eventfd(1, EFD_CLOEXEC);
        ASSERT_GE(listening, 0);
        std::deque<int> results(c.results.begin(), c.results.end());
        int taken = 0;
        int madeWay = 0;
        std::vector<std::string> logged;
        ConnectionListener* loop = nullptr;
        ConnectionListener::Connections connections;
        connections.hasRoom = [] { return true; };
        connections.take = [&taken](int socket) {
            ++taken;
            ::close(socket);
        };
        connections.makeWay = [&madeWay] { ++madeWay; };
        std::chrono::steady_clock::time_point now;
        const auto accept = [&](int) {
            for (; !results.empty() && results.front() == kQuietSpell; results.pop_front())
                now += ConnectionListener::kBurstGap + 1ms;
            if (results.empty()) {
                loop->stop();
                errno = EAGAIN;
                return -1;
            }
            const int result = results.front();
            results.pop_front();
            errno = result;
            return result == 0 ? ::eventfd(0, EFD_CLOEXEC) : -1;
        };
        ConnectionListener listener(listening, connections, [&logged](const std::string& line) { logged.push_back(line); },
                                    accept, [&now] { return now; });
        loop = &listener;

        const auto started = std::chrono::steady_clock::now();
        const std::string ended = listener.run();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;

        const long expectedTaken = std::count(c.results.begin(), c.results.end(), 0);
        EXPECT_EQ(taken, expectedTaken);
        EXPECT_EQ(madeWay, c.madeWay);
        EXPECT_GE(took.count(), c.pauses * ConnectionListener::kPauseAfterShortage.count())
            << "a shortage was retried without a pause";
        ASSERT_EQ(logged.size(), c.logged.size());
        for (size_t i = 0; i < logged.size(); ++i)
            EXPECT_NE(logged[i].find(c.logged[i]), std::string::npos) << logged[i];
        // A loop that went on after the error would have run out of results and been stopped.
        EXPECT_EQ(ended.empty(), c.endedBy == nullptr) << ended;
        if (c.endedBy) {
            EXPECT_NE(ended.find(c.endedBy), std::string::npos) << ended;
        }
    }
}

// Without a wake descriptor the loop could never be stopped: the listener
// is not made, and the listening socket stays the caller's to close.
TEST(ConnectionListenerTest, NoWakeDescriptorNoListener)
{
    const int listening = ::eventfd(0, EFD_CLOEXEC);
    ASSERT_GE(listening, 0);
    try {
        const ExhaustedDescriptors exhausted;
        ASSERT_TRUE(exhausted.lowered());
        ConnectionListener listener(listening, {}, [](const std::string&) {});
        ADD_FAILURE() << "made without a wake descriptor";
    } catch (const std::system_error& failure) {
        EXPECT_STREQ(failure.what(), "cannot make the listener's wake descriptor: Too many open files");
    }
    EXPECT_EQ(::fcntl(listening, F_GETFD), FD_CLOEXEC) << "the listening socket was closed";
    ::close(listening);
}

}  // namespace
