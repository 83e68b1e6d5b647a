#include "RequestHead.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Verdict = RequestHead::Verdict;

// Taken whole or byte by byte, as reads may split it anywhere: the head
// ends at its blank line, leaves what follows untaken, and reaches the
// library without its ranges.
TEST(RequestHeadTest, EndsAtItsBlankLineInAnySplit)
{
    const std::string head =
        "POST /v1/do.php?ac=upstatus HTTP/1.1\r\nHost: h\r\nRange: bytes=0-1\r\nContent-Length: 3\r\n\r\n";
    const std::string stream = head + "abcGET / HTTP/1.1\r\n\r\n";
    RequestHead whole;
    EXPECT_EQ(whole.take(stream.data(), stream.size()), head.size());
    RequestHead bytes;
    size_t taken = 0;
    for (const char byte : stream)
        taken += bytes.take(&byte, 1);
    EXPECT_EQ(taken, head.size());
    for (const RequestHead* read : {&whole, &bytes}) {
        EXPECT_EQ(read->verdict(), Verdict::Complete);
        EXPECT_EQ(read->forReader(),
                  "POST /v1/do.php?ac=upstatus HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\n\r\n");
        EXPECT_EQ(read->body().state(), RequestBodyFraming::State::Open);
        EXPECT_EQ(read->body().readable(), 3u);
    }
}

// A malformed head is judged at the line that breaks it, without waiting
// for more, and the library gets no more of it than its request line.
TEST(RequestHeadTest, IsJudgedAtTheFirstLineOutsideTheStrictForm)
{
    const std::string line = "GET / HTTP/1.1\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        Verdict verdict;
        std::string forReader;
    };
    const Case cases[] = {
        {"half a line", line + "Host: h", Verdict::Incomplete, line},
        {"folded line", line + "Host: h\r\n x\r\n", Verdict::Malformed, line},
        {"request line ended by a bare line feed", "GET / HTTP/1.1\nHost: h\r\n\r\n", Verdict::Malformed,
         "GET / HTTP/1.1\n"},
        {"blank line ended by a bare line feed", line + "Host: h\r\n\n", Verdict::Malformed, line},
        {"value with tabs and bytes past ASCII", line + "X: a\tb \xc3\xa9\r\n\r\n", Verdict::Complete,
         line + "X: a\tb \xc3\xa9\r\n\r\n"},
        {"length of leading zeros", line + "Content-Length: 007\r\n\r\n", Verdict::Complete,
         line + "Content-Length: 007\r\n\r\n"},
        {"length and chunks", line + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n", Verdict::Malformed,
         line},
        {"head past its bound", line + "X: " + std::string(RequestHead::kMaxBytes, 'x'), Verdict::Malformed, line},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RequestHead head;
        const std::string stream = c.bytes + "Host: after\r\n\r\n";
        const size_t taken = head.take(stream.data(), c.bytes.size());
        EXPECT_EQ(head.verdict(), c.verdict);
        EXPECT_EQ(head.forReader(), c.forReader);
        if (c.verdict == Verdict::Malformed) {
            EXPECT_EQ(head.take(stream.data() + taken, stream.size() - taken), 0u);
        }
    }
}

}  // namespace
