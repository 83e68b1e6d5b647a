#include "HangGuard.h"
#include "LineOutput.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Both ends of an output: the one written to and the one it is read from.
struct OutputEnds {
    int write = -1;
    int read = -1;
    ~OutputEnds()
    {
        ::close(write);
        ::close(read);
    }
};

enum class Kind { Pipe, NonBlockingPipe, Socket, Terminal };

// An output of the kind, with the least room the system allows, so that a
// few hundred lines fill it.
bool makeOutput(Kind kind, OutputEnds& ends)
{
    int pair[2];
    switch (kind) {
    case Kind::Pipe:
    case Kind::NonBlockingPipe:
        if (::pipe2(pair, O_CLOEXEC) != 0)
            return false;
        ends.read = pair[0];
        ends.write = pair[1];
        ::fcntl(ends.write, F_SETPIPE_SZ, 4096);
        if (kind == Kind::NonBlockingPipe)
            ::fcntl(ends.write, F_SETFL, O_NONBLOCK);
        return true;
    case Kind::Socket: {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            return false;
        ends.read = pair[0];
        ends.write = pair[1];
        const int small = 4096;
        ::setsockopt(ends.write, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        ::setsockopt(ends.read, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        return true;
    }
    case Kind::Terminal: {
        // A terminal of its own, raw, opened without blocking as the
        // program reopens its own.
        ends.read = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (ends.read < 0 || ::grantpt(ends.read) != 0 || ::unlockpt(ends.read) != 0)
            return false;
        ends.write = ::open(::ptsname(ends.read), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios raw{};
        if (ends.write < 0 || ::tcgetattr(ends.write, &raw) != 0)
            return false;
        ::cfmakeraw(&raw);
        return ::tcsetattr(ends.write, TCSANOW, &raw) == 0;
    }
    }
    return false;
}

// Everything the output holds now, read without waiting.
std::string readWhatIsThere(int fd)
{
    std::string text;
    char chunk[4096];
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 0) != 1 || (ready.revents & POLLIN) == 0)
            return text;
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got <= 0)
            return text;
        text.append(chunk, static_cast<size_t>(got));
    }
}

std::string numbered(int i)
{
    return "line " + std::to_string(i) + " " + std::string(40, 'x');
}

// What an output's reader saw: each line a numbered one or a count of those
// dropped, and no line cut. Every line written is either read or counted,
// in order, and each count stands where its lines went missing.
void expectEveryLineReadOrCountedInItsPlace(const std::string& text, int written, bool someDropped)
{
    ASSERT_TRUE(text.empty() || text.back() == '\n') << "the last line is cut: " << text.substr(text.size() - 40);
    const std::regex line("line ([0-9]+) x{40}");
    const std::regex count("vantorel-gameserver: ([0-9]+) lines? dropped here: the output was not read");
    std::istringstream lines(text);
    int next = 0;
    int counts = 0;
    for (std::string read; std::getline(lines, read);) {
        std::smatch match;
        if (std::regex_match(read, match, line)) {
            EXPECT_EQ(std::stoi(match[1]), next) << "a line came out of order or went uncounted";
            next = std::stoi(match[1]) + 1;
        } else if (std::regex_match(read, match, count)) {
            next += std::stoi(match[1]);
            ++counts;
        } else {
            ADD_FAILURE() << "not a whole line: " << read;
        }
    }
    EXPECT_EQ(next, written) << "lines neither read nor counted";
    EXPECT_EQ(counts > 0, someDropped);
}

const char* nameOf(Kind kind)
{
    switch (kind) {
    case Kind::Pipe:
        return "a pipe";
    case Kind::NonBlockingPipe:
        return "a pipe of its own, without blocking";
    case Kind::Socket:
        return "a socket";
    case Kind::Terminal:
        return "a terminal";
    }
    return "";
}

// Writers are never held back by an output nobody reads: what neither the
// output nor the queue can hold is dropped whole and counted, and once the
// reader comes back the count stands where the lines went missing.
TEST(LineOutputTest, AnOutputNobodyReadsHoldsNoWriterBackAndItsReaderLearnsWhatWasDropped)
{
    HangGuard guard(60s, "lines written to an output nobody reads");
    for (const Kind kind : {Kind::Pipe, Kind::NonBlockingPipe, Kind::Socket, Kind::Terminal}) {
        SCOPED_TRACE(nameOf(kind));
        OutputEnds ends;
        ASSERT_TRUE(makeOutput(kind, ends));
        LineOutput output(ends.write, 1024);
        constexpr int kWritten = 8000;
        std::string read;
        for (int i = 0; i < kWritten / 2; ++i)
            output.write(numbered(i));
        EXPECT_GT(output.uncounted(), 0u);
        // The reader comes back: the count follows what was held back.
        const auto readWhileItDrains = [&] {
            for (int round = 0; round < 10000 && !output.drain(0ms); ++round)
                read += readWhatIsThere(ends.read);
            ASSERT_TRUE(output.drain(0ms)) << "never drained";
            read += readWhatIsThere(ends.read);
        };
        readWhileItDrains();
        EXPECT_EQ(output.uncounted(), 0u);
        for (int i = kWritten / 2; i < kWritten; ++i)
            output.write(numbered(i));
        readWhileItDrains();
        expectEveryLineReadOrCountedInItsPlace(read, kWritten, true);
    }
}

// Lines the output cannot take while its reader is away wait in the queue,
// and all reach the reader once it reads again.
TEST(LineOutputTest, LinesTheQueueHoldsReachAReaderWhoComesBack)
{
    OutputEnds ends;
    ASSERT_TRUE(makeOutput(Kind::Pipe, ends));
    LineOutput output(ends.write, 64 * 1024);
    constexpr int kWritten = 1000;  // more than the pipe holds, less than the queue
    for (int i = 0; i < kWritten; ++i)
        output.write(numbered(i));
    EXPECT_EQ(output.uncounted(), 0u);
    std::string read;
    for (int round = 0; round < 1000 && !output.drain(0ms); ++round)
        read += readWhatIsThere(ends.read);
    read += readWhatIsThere(ends.read);
    expectEveryLineReadOrCountedInItsPlace(read, kWritten, false);
}

// At exit, with nobody reading, what is left and the count of what was
// dropped go into a widened pipe for a reader who comes later. A line kept
// in among those dropped keeps its place.
TEST(LineOutputTest, TheRestIsLeftInAWiderPipeForALaterReader)
{
    OutputEnds ends;
    ASSERT_TRUE(makeOutput(Kind::Pipe, ends));
    LineOutput output(ends.write, 1024);
    constexpr int kWritten = 500;
    constexpr int kKept = 400;
    for (int i = 0; i < kWritten; ++i) {
        if (i == kKept)
            output.writeKept(numbered(i));
        else
            output.write(numbered(i));
    }
    ASSERT_GT(output.uncounted(), 0u);
    EXPECT_FALSE(output.drain(0ms));
    output.leaveTheRest();
    EXPECT_TRUE(output.drain(0ms)) << "something was left";
    const std::string read = readWhatIsThere(ends.read);
    expectEveryLineReadOrCountedInItsPlace(read, kWritten, true);
    EXPECT_NE(read.find(numbered(kKept) + '\n' + LineOutput::countLine(kWritten - kKept - 1)), std::string::npos)
        << "the kept line was dropped, or the lines after it were not counted after it";
}

// An output that is gone (a closed descriptor) takes nothing, and waits for
// nothing.
TEST(LineOutputTest, AnOutputThatIsGoneIsNotWaitedFor)
{
    int closed[2];
    ASSERT_EQ(::pipe(closed), 0);
    ::close(closed[0]);
    ::close(closed[1]);
    LineOutput output(closed[1]);
    output.write("nobody will read this");
    EXPECT_TRUE(output.drain(10s));
    output.leaveTheRest();
}

}  // namespace
