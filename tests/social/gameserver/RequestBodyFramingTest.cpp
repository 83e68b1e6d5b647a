#include "RequestBodyFraming.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using State = RequestBodyFraming::State;

// Bodies taken in one piece and byte by byte, as reads may split them
// anywhere: the state after the last byte, the content, and where the body
// ends in what followed it.
TEST(RequestBodyFramingTest, TakesLengthsAndChunksToTheirEnd)
{
    struct Case {
        const char* what;
        httplib::Headers headers;
        std::string bytes;
        State state;
        std::string content;
        size_t taken;
    };
    const httplib::Headers chunked{{"Transfer-Encoding", "chunked"}};
    const Case cases[] = {
        {"no body", {}, "GET", State::Ended, "", 0},
        {"length, short", {{"Content-Length", "5"}}, "abc", State::Open, "abc", 3},
        {"length, whole", {{"Content-Length", "5"}}, "abcde", State::Ended, "abcde", 5},
        {"length, then the next request", {{"Content-Length", "5"}}, "abcdeGET", State::Ended, "abcde", 5},
        {"signed length", {{"Content-Length", "+5"}}, "", State::Broken, "", 0},
        {"empty length", {{"Content-Length", ""}}, "", State::Broken, "", 0},
        {"two lengths", {{"Content-Length", "1"}, {"Content-Length", "1"}}, "", State::Broken, "", 0},
        {"coding other than chunks", {{"Transfer-Encoding", "gzip, chunked"}}, "", State::Broken, "", 0},
        {"chunks, spelled in capitals", {{"Transfer-Encoding", "CHUNKED"}}, "0\r\n\r\n", State::Ended, "", 5},
        {"chunks with extensions and hex sizes", chunked, "A;x=1\r\n0123456789\r\n00b\r\nabcdefghijk\r\n0\r\n\r\n",
         State::Ended, "0123456789abcdefghijk", 42},
        {"chunks with trailers", chunked, "1\r\na\r\n0\r\nX-Sum: 1\r\nY: 2\r\n\r\n", State::Ended, "a", 27},
        {"chunks, then the next request", chunked, "1\r\na\r\n0\r\n\r\nGET", State::Ended, "a", 11},
        {"chunks, last one missing", chunked, "1\r\na\r\n", State::Open, "a", 6},
        {"chunk size without digits", chunked, ";x\r\n", State::Broken, "", 1},
        {"chunk size in hex notation", chunked, "0x1\r\na\r\n0\r\n\r\n", State::Broken, "", 2},
        {"chunk size past any body", chunked, "fffffffffffffffff\r\n", State::Broken, "", 11},
        {"bare line feed", chunked, "1\na\r\n0\r\n\r\n", State::Broken, "", 2},
        {"trailer without a colon", chunked, "0\r\nGET / HTTP/1.1\r\n\r\n", State::Broken, "", 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RequestBodyFraming whole(c.headers);
        std::string content;
        EXPECT_EQ(whole.take(c.bytes.data(), c.bytes.size(), content), c.taken);
        EXPECT_EQ(whole.state(), c.state);
        EXPECT_EQ(content, c.content);
        RequestBodyFraming bytes(c.headers);
        std::string byByte;
        size_t taken = 0;
        for (const char byte : c.bytes)
            taken += bytes.take(&byte, 1, byByte);
        EXPECT_EQ(bytes.state(), c.state);
        EXPECT_EQ(byByte, c.content);
        EXPECT_EQ(taken, c.taken);
    }
}

}  // namespace
