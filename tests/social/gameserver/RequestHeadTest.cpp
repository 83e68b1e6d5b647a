#include "RequestHead.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Verdict = RequestHead::Verdict;

constexpr uint64_t kMaxBody = 64 * 1024;

// Taken whole or byte by byte, as reads may split it anywhere: the head
// ends at its blank line, leaves what follows untaken, and reaches the
// library as a head of its own writing.
TEST(RequestHeadTest, EndsAtItsBlankLineInAnySplit)
{
    const std::string head = "POST http://h/v1/do.php?ac=upstatus HTTP/1.1\r\nHost: h\r\nRange: bytes=0-1\r\n"
                             "Transfer-Encoding: chunked\r\nConnection: keep-alive, Close\r\nExpect: 100-Continue\r\n\r\n";
    const std::string stream = head + "3\r\nabc\r\n0\r\n\r\nGET / HTTP/1.1\r\n\r\n";
    RequestHead whole(kMaxBody);
    EXPECT_EQ(whole.take(stream.data(), stream.size()), head.size());
    RequestHead bytes(kMaxBody);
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

// A head is judged at the line that breaks it or the byte that passes a
// bound, without waiting for more; one the server can read but will not serve
// is judged once it ends. Each refusal carries the status that says why.
TEST(RequestHeadTest, IsJudgedAtTheFirstLineOutsideTheStrictForm)
{
    const std::string line = "GET / HTTP/1.1\r\n";
    const std::string host = "Host: h\r\n";
    // A request line exactly as long as the bound, CR LF included.
    const std::string longest = "GET /" + std::string(RequestHead::kMaxRequestLineBytes - 16, 'x') + " HTTP/1.1\r\n";
    std::string emptyLines;
    while (emptyLines.size() <= RequestHead::kMaxBytes)
        emptyLines += "\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        Verdict verdict;
        int status;  // of a refusal
    };
    const Case cases[] = {
        {"half a line", line + "Host: h", Verdict::Incomplete, 0},
        {"folded line", line + "Host: h\r\n x\r\n", Verdict::Refused, 400},
        {"request line ended by a bare line feed", "GET / HTTP/1.1\nHost: h\r\n\r\n", Verdict::Refused, 400},
        {"blank line ended by a bare line feed", line + "Host: h\r\n\n", Verdict::Refused, 400},
        {"value with tabs and bytes past ASCII", line + host + "X: a\tb \xc3\xa9\r\n\r\n", Verdict::Complete, 0},
        {"length of leading zeros", line + host + "Content-Length: 007\r\n\r\n", Verdict::Complete, 0},
        {"length and chunks", line + host + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n",
         Verdict::Refused, 400},
        {"coding before chunks", line + host + "Transfer-Encoding: gzip, chunked\r\n\r\n", Verdict::Refused, 501},
        {"coding without chunks", line + host + "Transfer-Encoding: gzip\r\n\r\n", Verdict::Refused, 400},
        {"head past its bound", line + "X: " + std::string(RequestHead::kMaxBytes, 'x'), Verdict::Refused, 431},
        {"empty lines past the head's bound", emptyLines, Verdict::Refused, 431},
        {"request line at its bound", longest + host + "\r\n", Verdict::Complete, 0},
        {"request line past its bound", "GET /x" + longest.substr(5), Verdict::Refused, 414},
        {"two spaces in the request line", "GET  / HTTP/1.1\r\n", Verdict::Refused, 400},
        {"space in the target", "GET /a b HTTP/1.1\r\n", Verdict::Refused, 400},
        {"byte past ASCII in the target", "GET /\xc3\xa9 HTTP/1.1\r\n", Verdict::Refused, 400},
        {"query holding a question mark", "GET /a?b=1?c=2 HTTP/1.1\r\n", Verdict::Refused, 400},
        {"doubled question mark", "GET /a??b=1 HTTP/1.1\r\n" + host + "\r\n", Verdict::Complete, 0},
        {"no version", "GET /\r\n", Verdict::Refused, 400},
        {"HTTP/2.0", "GET / HTTP/2.0\r\n", Verdict::Refused, 400},
        {"HTTP/1.1 without a host", line + "\r\n", Verdict::Refused, 400},
        {"HTTP/1.1 with two hosts", line + host + host + "\r\n", Verdict::Refused, 400},
        {"host that is no host name", line + "Host: a b\r\n\r\n", Verdict::Refused, 400},
        {"HTTP/1.0 without a host", "GET / HTTP/1.0\r\n\r\n", Verdict::Complete, 0},
        {"HTTP/1.0 with a transfer coding", "POST / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n",
         Verdict::Refused, 400},
        {"method the server does not serve", "PUT / HTTP/1.1\r\n" + host + "\r\n", Verdict::Refused, 405},
        {"method HTTP does not define", "BREW / HTTP/1.1\r\n" + host + "\r\n", Verdict::Refused, 501},
        {"empty lines before the request line", "\r\n\r\n" + line + host + "\r\n", Verdict::Complete, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RequestHead head(kMaxBody);
        const std::string stream = c.bytes + "Host: after\r\n\r\n";
        const size_t taken = head.take(stream.data(), c.bytes.size());
        EXPECT_EQ(head.verdict(), c.verdict);
        EXPECT_EQ(head.refusalStatus(), c.status);
        if (c.verdict == Verdict::Refused) {
            EXPECT_EQ(head.take(stream.data() + taken, stream.size() - taken), 0u);
        }
    }
}

// A refused request reaches the library as a bare one of its kind, while the
// access line has what the server read of it.
TEST(RequestHeadTest, ARefusedHeadKeepsWhatItsRequestLineSaid)
{
    const std::string bytes = "HEAD http://h/v1/do.php?ac=auth HTTP/1.1\r\nHost: h\r\nX: \x01\r\n\r\n";
    RequestHead head(kMaxBody);
    head.take(bytes.data(), bytes.size());
    ASSERT_EQ(head.verdict(), Verdict::Refused);
    EXPECT_EQ(head.method(), "HEAD");
    EXPECT_EQ(head.target(), "/v1/do.php?ac=auth");
    EXPECT_EQ(head.refusedForLibrary(), "HEAD / HTTP/1.1\r\n\r\n");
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
        RequestHead head(kMaxBody);
        head.take(bytes.data(), bytes.size());
        ASSERT_EQ(head.verdict(), Verdict::Complete);
        EXPECT_EQ(head.closeRequested(), c.closes);
    }
}

}  // namespace
