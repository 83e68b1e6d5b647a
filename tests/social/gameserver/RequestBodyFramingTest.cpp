/*
 * Tests RequestBodyFraming, which takes the bytes after a head and tracks a state, the content
 * appended so far and how many bytes belong to the body. Every case is fed twice, once whole and
 * once a byte per take, and both runs must reach the same state, content and total taken. No
 * decision may therefore depend on where reads split the input. The cases cover Content-Length,
 * Transfer-Encoding lists, chunk lines with extensions, trailers, and the bounds on content, on a
 * chunk line and on all coding bytes.
 */
#include "RequestBodyFraming.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using State = RequestBodyFraming::State;

// This is the content bound given to each framing, 65536 bytes; a chunk of 0x8000 is exactly half
// of it.
constexpr uint64_t kMaxContent = 64 * 1024;

// `count` chunks of one byte, each line padded by an extension to `lineBytes`.
std::string paddedChunks(size_t count, size_t lineBytes)
{
    // The line is 1;x= (4 bytes), then lineBytes - 6 x's, then CR LF (2 bytes), so it is exactly
    // lineBytes long. lineBytes must therefore be at least 6.
    const std::string line = "1;x=" + std::string(lineBytes - 6, 'x') + "\r\n";
    std::string chunks;
    for (size_t i = 0; i < count; ++i)
        chunks += line + "a\r\n";
    return chunks;
}

// Bodies taken in one piece and byte by byte, as reads may split them
// anywhere: the state after the last byte, the content, and where the body
// ends in what followed it.
TEST(RequestBodyFramingTest, TakesLengthsAndChunksToTheirEnd)
{
    // taken counts the bytes the framing claims. Bytes after the body, such as a following GET,
    // stay untaken, and after a break it counts up to the byte that was judged. For example,
    // 1\r\na\r\n0\r\n\r\nGET takes 3 + 3 + 3 + 2 = 11.
    struct Case {
        const char* what;
        httplib::Headers headers;
        std::string bytes;
        State state;
        std::string content;
        size_t taken;
    };
    const httplib::Headers chunked{{"Transfer-Encoding", "chunked"}};
    const size_t lineBound = RequestBodyFraming::kMaxChunkLineBytes;
    // This has the same layout as paddedChunks: a chunk line exactly kMaxChunkLineBytes long, CR
    // LF included.
    const std::string longestLine = "1;x=" + std::string(lineBound - 6, 'x') + "\r\n";
    const std::string halfOfTheContent(kMaxContent / 2, 'a');
    // The trailer alone runs past the coding bound before its CR LF, so it is judged at the first
    // byte beyond the bound, kMaxCodingBytes + 1.
    const std::string longTrailer = "0\r\nX: " + std::string(RequestBodyFraming::kMaxCodingBytes, 'x');
    // There is one more padded chunk than whole chunks fit in the coding bound, so the bound is
    // crossed inside a chunk line.
    const std::string manyLines = paddedChunks(RequestBodyFraming::kMaxCodingBytes / lineBound + 1, lineBound);
    // Each chunk's coding is its line and the CR LF after its data.
    const size_t wholeChunks = RequestBodyFraming::kMaxCodingBytes / (lineBound + 2);
    const Case cases[] = {
        {"no body", {}, "GET", State::Ended, "", 0},
        {"length, short", {{"Content-Length", "5"}}, "abc", State::Open, "abc", 3},
        {"length, whole", {{"Content-Length", "5"}}, "abcde", State::Ended, "abcde", 5},
        {"length, then the next request", {{"Content-Length", "5"}}, "abcdeGET", State::Ended, "abcde", 5},
        {"length past the content bound", {{"Content-Length", std::to_string(kMaxContent + 1)}}, "abc",
         State::TooLong, "", 0},
        {"signed length", {{"Content-Length", "+5"}}, "", State::Broken, "", 0},
        {"empty length", {{"Content-Length", ""}}, "", State::Broken, "", 0},
        {"two lengths", {{"Content-Length", "1"}, {"Content-Length", "1"}}, "", State::Broken, "", 0},
        {"coding before chunks", {{"Transfer-Encoding", "gzip, chunked"}}, "0\r\n\r\n", State::CodingUnknown, "", 0},
        {"codings on two lines", {{"Transfer-Encoding", "gzip"}, {"Transfer-Encoding", "chunked"}}, "",
         State::CodingUnknown, "", 0},
        {"coding after chunks", {{"Transfer-Encoding", "chunked, gzip"}}, "", State::Broken, "", 0},
        {"chunks twice", {{"Transfer-Encoding", "chunked, chunked"}}, "", State::Broken, "", 0},
        {"empty coding in the list", {{"Transfer-Encoding", "gzip, , chunked"}}, "", State::Broken, "", 0},
        {"chunks, spelled in capitals", {{"Transfer-Encoding", "CHUNKED"}}, "0\r\n\r\n", State::Ended, "", 5},
        {"chunks with extensions and hex sizes", chunked, "A;x=1\r\n0123456789\r\n00b\r\nabcdefghijk\r\n0\r\n\r\n",
         State::Ended, "0123456789abcdefghijk", 42},
        {"extensions in every form", chunked, "1 ; a = b ;c;d=\"q \\\" ;\"\r\nx\r\n0\r\n\r\n", State::Ended, "x",
         33},
        {"chunks with trailers", chunked, "1\r\na\r\n0\r\nX-Sum: 1\r\nY: 2\r\n\r\n", State::Ended, "a", 27},
        {"chunks, then the next request", chunked, "1\r\na\r\n0\r\n\r\nGET", State::Ended, "a", 11},
        {"chunks, last one missing", chunked, "1\r\na\r\n", State::Open, "a", 6},
        {"chunk past the content bound", chunked, "8000\r\n" + halfOfTheContent + "\r\n8001\r\n" + halfOfTheContent,
         State::TooLong, halfOfTheContent, 0x8000 + 14},
        {"chunk size without digits", chunked, ";x\r\n", State::Broken, "", 4},
        {"chunk size in hex notation", chunked, "0x1\r\na\r\n0\r\n\r\n", State::Broken, "", 5},
        {"chunk size past any body", chunked, "fffffffffffffffff\r\n", State::Broken, "", 19},
        {"bare line feed", chunked, "1\na\r\n0\r\n\r\n", State::Broken, "", 2},
        {"extension without its semicolon", chunked, "1 x\r\na\r\n0\r\n\r\n", State::Broken, "", 5},
        {"blank after the size alone", chunked, "1 \r\na\r\n0\r\n\r\n", State::Broken, "", 4},
        {"extension without a name", chunked, "1;=b\r\na\r\n0\r\n\r\n", State::Broken, "", 6},
        {"control byte in a quoted extension", chunked, "1;a=\"\x01\"\r\na\r\n0\r\n\r\n", State::Broken, "", 9},
        {"quoted extension left open", chunked, "1;a=\"b\r\na\r\n0\r\n\r\n", State::Broken, "", 8},
        {"chunk line at its bound", chunked, longestLine + "a\r\n0\r\n\r\n", State::Ended, "a", lineBound + 8},
        {"chunk line past its bound", chunked, "1;x=x" + longestLine.substr(4), State::Broken, "", lineBound},
        {"zero-padded size past the bound", chunked, std::string(lineBound, '0') + "1\r\na\r\n0\r\n\r\n",
         State::Broken, "", lineBound},
        // The coding bound passed within the line of the chunk after the last whole one.
        {"chunk lines past the coding bound", chunked, manyLines + "0\r\n\r\n", State::Broken,
         std::string(wholeChunks, 'a'), RequestBodyFraming::kMaxCodingBytes + 1 + wholeChunks},
        {"trailer section past the coding bound", chunked, longTrailer + "\r\n\r\n", State::Broken, "",
         RequestBodyFraming::kMaxCodingBytes + 1},
        {"trailer without a colon", chunked, "0\r\nGET / HTTP/1.1\r\n\r\n", State::Broken, "", 19},
        {"trailer with a control byte", chunked, "0\r\nX: \x01\r\n\r\n", State::Broken, "", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A single take of the whole input, whose return must equal the bytes belonging to the
        // body.
        RequestBodyFraming whole(c.headers, kMaxContent);
        std::string content;
        EXPECT_EQ(whole.take(c.bytes.data(), c.bytes.size(), content), c.taken);
        EXPECT_EQ(whole.state(), c.state);
        EXPECT_EQ(content, c.content);
        RequestBodyFraming bytes(c.headers, kMaxContent);
        std::string byByte;
        size_t taken = 0;
        // A byte per take. Summing the returns must give the same total, so bytes after the end or
        // after a break must each return 0.
        for (const char byte : c.bytes)
            taken += bytes.take(&byte, 1, byByte);
        EXPECT_EQ(bytes.state(), c.state);
        EXPECT_EQ(byByte, c.content);
        EXPECT_EQ(taken, c.taken);
    }
}

}  // namespace
