#include "RequestHead.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Verdict = RequestHead::Verdict;

// Taken whole or byte by byte, as reads may split it anywhere: the head
// ends at its blank line, leaves what follows untaken, and reaches the
// library as a head of its own writing.
TEST(RequestHeadTest, EndsAtItsBlankLineInAnySplit)
{
    const std::string head = "POST http://h/v1/do.php?ac=upstatus HTTP/1.1\r\nHost: h\r\nRange: bytes=0-1\r\n"
                             "Transfer-Encoding: chunked\r\nConnection: keep-alive, Close\r\nExpect: 100-Continue\r\n\r\n";
    const std::string stream = head + "3\r\nabc\r\n0\r\n\r\nGET / HTTP/1.1\r\n\r\n";
    RequestHead whole;
    EXPECT_EQ(whole.take(stream.data(), stream.size()), head.size());
    RequestHead bytes;
    size_t taken = 0;
    for (const char byte : stream)
        taken += bytes.take(&byte, 1);
    EXPECT_EQ(taken, head.size());
    for (const RequestHead* read : {&whole, &bytes}) {
        EXPECT_EQ(read->verdict(), Verdict::Complete);
        EXPECT_EQ(read->forLibrary(3), "POST /v1/do.php?ac=upstatus HTTP/1.1\r\nContent-Length: 3\r\n\r\n");
        EXPECT_EQ(read->body().state(), RequestBodyFraming::State::Open);
        EXPECT_TRUE(read->body().chunked());
        EXPECT_TRUE(read->closeRequested());
        EXPECT_TRUE(read->expectsContinue());
    }
}

// A malformed head is judged at the line that breaks it, without waiting
// for more, and the library gets no more of it than its request line.
TEST(RequestHeadTest, IsJudgedAtTheFirstLineOutsideTheStrictForm)
{
    const std::string line = "GET / HTTP/1.1\r\n";
    const std::string host = "Host: h\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        Verdict verdict;
    };
    const Case cases[] = {
        {"half a line", line + "Host: h", Verdict::Incomplete},
        {"folded line", line + "Host: h\r\n x\r\n", Verdict::Malformed},
        {"request line ended by a bare line feed", "GET / HTTP/1.1\nHost: h\r\n\r\n", Verdict::Malformed},
        {"blank line ended by a bare line feed", line + "Host: h\r\n\n", Verdict::Malformed},
        {"value with tabs and bytes past ASCII", line + host + "X: a\tb \xc3\xa9\r\n\r\n", Verdict::Complete},
        {"length of leading zeros", line + host + "Content-Length: 007\r\n\r\n", Verdict::Complete},
        {"length and chunks", line + host + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n",
         Verdict::Malformed},
        {"head past its bound", line + "X: " + std::string(RequestHead::kMaxBytes, 'x'), Verdict::Malformed},
        {"two spaces in the request line", "GET  / HTTP/1.1\r\n", Verdict::Malformed},
        {"space in the target", "GET /a b HTTP/1.1\r\n", Verdict::Malformed},
        {"byte past ASCII in the target", "GET /\xc3\xa9 HTTP/1.1\r\n", Verdict::Malformed},
        {"no version", "GET /\r\n", Verdict::Malformed},
        {"HTTP/2.0", "GET / HTTP/2.0\r\n", Verdict::Malformed},
        {"HTTP/1.1 without a host", line + "\r\n", Verdict::Malformed},
        {"HTTP/1.1 with two hosts", line + host + host + "\r\n", Verdict::Malformed},
        {"HTTP/1.0 without a host", "GET / HTTP/1.0\r\n\r\n", Verdict::Complete},
        {"HTTP/1.0 with a transfer coding", "POST / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n",
         Verdict::Malformed},
        {"empty lines before the request line", "\r\n\r\n" + line + host + "\r\n", Verdict::Complete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RequestHead head;
        const std::string stream = c.bytes + "Host: after\r\n\r\n";
        const size_t taken = head.take(stream.data(), c.bytes.size());
        EXPECT_EQ(head.verdict(), c.verdict);
        if (c.verdict == Verdict::Malformed) {
            EXPECT_EQ(head.take(stream.data() + taken, stream.size() - taken), 0u);
            EXPECT_EQ(head.requestLineAsSent(), c.bytes.substr(0, c.bytes.find('\n') + 1));
        }
    }
}

// What the client asks of the connection, by version and options in any case.
TEST(RequestHeadTest, ConnectionOptionsAreTokensInAnyCase)
{
    struct Case {
        std::string version;
        std::string options;
        bool closes;
    };
    const Case cases[] = {
        {"HTTP/1.1", "", false},
        {"HTTP/1.1", "Connection: close\r\n", true},
        {"HTTP/1.1", "Connection: CLOSE\r\n", true},
        {"HTTP/1.1", "Connection: TE,close\r\n", true},
        {"HTTP/1.1", "Connection: closed\r\n", false},
        {"HTTP/1.0", "", true},
        {"HTTP/1.0", "Connection: keep-alive\r\n", false},
        {"HTTP/1.0", "Connection: Keep-Alive\r\n", false},
        {"HTTP/1.0", "Connection: keep-alive\r\nConnection: close\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version + " " + c.options);
        const std::string bytes = "GET / " + c.version + "\r\nHost: h\r\n" + c.options + "\r\n";
        RequestHead head;
        head.take(bytes.data(), bytes.size());
        ASSERT_EQ(head.verdict(), Verdict::Complete);
        EXPECT_EQ(head.closeRequested(), c.closes);
    }
}

}  // namespace
