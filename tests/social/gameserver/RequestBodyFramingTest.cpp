#include "RequestBodyFraming.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using State = RequestBodyFraming::State;

// Bodies followed in one piece and byte by byte, as reads may split them
// anywhere: the state after the last byte.
TEST(RequestBodyFramingTest, FollowsLengthsAndChunksToTheirEnd)
{
    struct Case {
        const char* what;
        httplib::Headers headers;
        std::string body;
        State state;
    };
    const httplib::Headers chunked{{"Transfer-Encoding", "chunked"}};
    const Case cases[] = {
        {"no body", {}, "", State::Ended},
        {"bytes after no body", {}, "G", State::Broken},
        {"length, short", {{"Content-Length", "5"}}, "abc", State::Open},
        {"length, whole", {{"Content-Length", "5"}}, "abcde", State::Ended},
        {"length, one byte over", {{"Content-Length", "5"}}, "abcdef", State::Broken},
        {"signed length", {{"Content-Length", "+5"}}, "", State::Broken},
        {"two lengths", {{"Content-Length", "1"}, {"Content-Length", "1"}}, "", State::Broken},
        {"coding other than chunks", {{"Transfer-Encoding", "gzip, chunked"}}, "", State::Broken},
        {"chunks, spelled in capitals", {{"Transfer-Encoding", "CHUNKED"}}, "0\r\n\r\n", State::Ended},
        {"chunks with extensions and hex sizes", chunked, "A;x=1\r\n0123456789\r\n00b\r\nabcdefghijk\r\n0\r\n\r\n",
         State::Ended},
        {"chunks with trailers", chunked, "1\r\na\r\n0\r\nX-Sum: 1\r\nY: 2\r\n\r\n", State::Ended},
        {"chunks, last one missing", chunked, "1\r\na\r\n", State::Open},
        {"chunk size without digits", chunked, ";x\r\n", State::Broken},
        {"chunk size in hex notation", chunked, "0x1\r\na\r\n0\r\n\r\n", State::Broken},
        {"chunk size past any body", chunked, "fffffffffffffffff\r\n", State::Broken},
        {"bare line feed", chunked, "1\na\r\n0\r\n\r\n", State::Broken},
        {"trailer without a colon", chunked, "0\r\nGET / HTTP/1.1\r\n\r\n", State::Broken},
        {"bytes after the last chunk", chunked, "0\r\n\r\nG", State::Broken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RequestBodyFraming whole(c.headers);
        whole.follow(c.body.data(), c.body.size());
        EXPECT_EQ(whole.state(), c.state);
        RequestBodyFraming bytes(c.headers);
        for (const char byte : c.body)
            bytes.follow(&byte, 1);
        EXPECT_EQ(bytes.state(), c.state);
        EXPECT_EQ(bytes.followed(), c.body.size());
    }
}

// Reading up to readable() at each step never takes a byte past the body.
TEST(RequestBodyFramingTest, ReadableBytesStopAtTheBodysEnd)
{
    const std::string body = "3\r\nabc\r\n0\r\n\r\n";
    const std::string stream = body + "GET / HTTP/1.1\r\n";
    RequestBodyFraming framing(httplib::Headers{{"Transfer-Encoding", "chunked"}});
    size_t at = 0;
    while (framing.state() == State::Open) {
        const size_t size = std::min(framing.readable(), stream.size() - at);
        ASSERT_GT(size, 0u);
        framing.follow(stream.data() + at, size);
        at += size;
    }
    EXPECT_EQ(framing.state(), State::Ended);
    EXPECT_EQ(at, body.size());
    EXPECT_EQ(framing.readable(), 0u);
}

}  // namespace
