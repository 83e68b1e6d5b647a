#include "GameServerHarness.h"
#include "HangGuard.h"
#include "LoopbackConnection.h"
#include "PipelinedRequests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

using namespace PipelinedRequests;

const std::string kHead = " HTTP/1.1\r\nHost: 127.0.0.1\r\n";

// A request line, header lines after the host and the bytes after the headers.
std::string request(const std::string& start, const std::string& headers, const std::string& body)
{
    return start + kHead + headers + "\r\n" + body;
}

std::string withLength(const std::string& start, const std::string& body)
{
    return request(start, "Content-Length: " + std::to_string(body.size()) + "\r\n", body);
}

std::string chunked(const std::string& start, const std::string& body)
{
    return request(start, "Transfer-Encoding: chunked\r\n", body);
}

// Whatever body a request declares is read or passed over before the next
// request on the connection; one the server cannot read ends the connection
// after its answer. Either way the bytes of a body never count as a request.
TEST(GameServerRequestBodyTest, EveryDeclaredBodyIsReadOrPassedOverBeforeTheNextRequest)
{
    GameServerHarness harness;
    const std::string get = "GET /v1/do.php?ac=getfuidsstatus&token=0";
    const std::string post = "POST /v1/do.php?ac=postfuids&token=0";
    const std::string overLong = "fuids=" + std::string(70 * 1024 - 6, '1');  // 0x11800 bytes
    struct Case {
        const char* what;
        std::string request;
        bool keepsConnection;  // the follow-up is answered on the same connection
    };
    const Case cases[] = {
        {"GET with a Content-Length body", withLength(get, "fuids=1,2"), true},
        {"GET whose body is a whole request", withLength(get, kHidden), true},
        {"GET with a chunked body", chunked(get, "5\r\nfuids\r\n0\r\n\r\n"), true},
        {"GET with a broken chunk size", chunked(get, "zz\r\n" + kHidden), false},
        {"POST with chunk data longer than its size", chunked(post, "5\r\nfuids=1\r\n0\r\n\r\n" + kHidden), false},
        {"POST with a length and chunks",
         request(post, "Content-Length: 4\r\nTransfer-Encoding: chunked\r\n", "0\r\n\r\n" + kHidden), false},
        {"GET with a length that is no number", request(get, "Content-Length: 1x\r\n", "1x" + kHidden), false},
        {"POST with a length over the body limit", withLength(post, overLong), false},
        {"POST with chunks over the body limit", chunked(post, "11800\r\n" + overLong + "\r\n0\r\n\r\n"), false},
        {"GET with a body of exactly the pass-over bound", withLength(get, std::string(64 * 1024, 'x')), true},
        {"GET with a body one byte past the pass-over bound", withLength(get, std::string(64 * 1024 + 1, 'x')),
         false},
    };
    int mark = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t logged = harness.accessLines().size();
        {
            const LoopbackConnection connection(harness.server().port());
            ASSERT_TRUE(connection.connected());
            connection.send(c.request + kFollowUp);
            bool closed = false;
            const std::string answers = connection.readUntilClosed(20s, closed);
            EXPECT_TRUE(closed);
            const size_t expected = c.keepsConnection ? 2 : 1;
            EXPECT_EQ(count(answers, "HTTP/1.1 "), expected) << answers;
            EXPECT_EQ(answers.find("\r\n\r\n{\"error_code\":"), answers.find("\r\n\r\n")) << answers;
        }
        const std::vector<std::string> lines = harness.accessLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.size(), logged + (c.keepsConnection ? 2 : 1));
        const bool followUpServed = lines.back().find(" GET /v1/do.php?ac=getfuidsstatus&token=*&t=424242 200 ") !=
                                    std::string::npos;
        EXPECT_EQ(followUpServed, c.keepsConnection) << lines.back();
        for (size_t i = logged; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].find("t=31337"), std::string::npos) << lines[i];
        // A fresh connection is served; its line is written before the next case counts.
        const std::string fresh = "&t=" + std::to_string(++mark);
        EXPECT_EQ(harness.getTarget("/v1/do.php?ac=getfuidsstatus&token=0" + fresh)["error_code"], 2);
        EXPECT_FALSE(harness.awaitAccessLine(fresh + " ").empty());
    }
}

// A body in any framing the server reads reaches its route whole, the
// chunks' coding and trailers taken off, and the connection goes on after
// it; one the route cannot read is refused like any other bad body.
TEST(GameServerRequestBodyTest, BodiesInEveryFramingTheServerReadsAreStored)
{
    GameServerHarness harness;
    const std::string token = harness.login("501");
    const std::string post = "POST /v1/do.php?ac=postfuids&token=" + token;
    const std::string multipart =
        "--b0undary\r\nContent-Disposition: form-data; name=\"fuids\"; filename=\"f\"\r\n\r\n1006\r\n--b0undary--\r\n";
    struct Case {
        const char* what;
        std::string request;
        int errorCode;
        const char* stored;  // the friend the list then holds
    };
    const Case cases[] = {
        {"length", withLength(post, "fuids=1001"), 0, "501|1001|"},
        {"chunks", chunked(post, "a\r\nfuids=1002\r\n0\r\n\r\n"), 0, "501|1002|"},
        {"chunks with a trailer section", chunked(post, "a\r\nfuids=1003\r\n0\r\nX-Sum: 1\r\n\r\n"), 0,
         "501|1003|"},
        {"chunks with extensions", chunked(post, "4;x=y\r\nfuid\r\n6\r\ns=1004\r\n0\r\n\r\n"), 0, "501|1004|"},
        {"length with leading zeros", request(post, "Content-Length: 0010\r\n", "fuids=1005"), 0, "501|1005|"},
        {"multipart form", request(post,
                                   "Content-Type: multipart/form-data; boundary=b0undary\r\nContent-Length: " +
                                       std::to_string(multipart.size()) + "\r\n",
                                   multipart),
         4, "501|1005|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Exchange exchange = sendWithFollowUp(harness, c.request);
        EXPECT_TRUE(exchange.closed);
        EXPECT_EQ(count(exchange.answers, "HTTP/1.1 200 OK\r\n"), 2u) << exchange.answers;
        EXPECT_NE(exchange.answers.find("\r\n\r\n{\"error_code\":" + std::to_string(c.errorCode) + "}"),
                  std::string::npos)
            << exchange.answers;
        EXPECT_EQ(exchange.answers.find("EXCEPTION"), std::string::npos) << exchange.answers;
        // The friends table comes second in the dump: its rows are the list posted last.
        const std::string tables = harness.tables();
        const size_t start = tables.find("--\n") + 3;
        const std::string friends = tables.substr(start, tables.find("--\n", start) - start);
        EXPECT_EQ(friends.rfind(c.stored, 0), 0u) << tables;
        EXPECT_EQ(count(friends, "\n"), 1u) << tables;
    }
}

// The answer to a request whose body will not be read comes at once, with
// no "100 Continue" before it; a body that will be read is asked for.
TEST(GameServerRequestBodyTest, OnlyABodyThatWillBeReadIsAskedFor)
{
    HangGuard guard(std::chrono::seconds(60), "answers to requests that expect to continue");
    GameServerHarness harness;
    const std::string post = "POST /v1/do.php?ac=postfuids&token=0";
    struct Case {
        const char* what;
        std::string head;
        const char* firstAnswer;
    };
    const Case cases[] = {
        {"body within the limit", request(post, "Expect: 100-continue\r\nContent-Length: 9\r\n", ""),
         "HTTP/1.1 100 Continue\r\n\r\n"},
        {"token in capitals", request(post, "Expect: 100-Continue\r\nContent-Length: 9\r\n", ""),
         "HTTP/1.1 100 Continue\r\n\r\n"},
        {"body over the limit", request(post, "Expect: 100-continue\r\nContent-Length: 70000\r\n", ""),
         "HTTP/1.1 200 OK\r\n"},
        {"unsure framing",
         request(post, "Expect: 100-continue\r\nContent-Length: 9\r\nTransfer-Encoding: chunked\r\n", ""),
         "HTTP/1.1 400 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LoopbackConnection connection(harness.server().port());
        ASSERT_TRUE(connection.send(c.head));
        const std::string first = connection.readSome(30s);
        EXPECT_EQ(first.rfind(c.firstAnswer, 0), 0u) << first;
    }
}

// Header lines are read one strict way: any line another reader could take
// differently ends the connection with 400, so a body never passes for a
// request.
TEST(GameServerRequestBodyTest, HeaderLinesOutsideTheStrictFormAreRefused)
{
    GameServerHarness harness;
    const std::string get = "GET /v1/do.php?ac=getfuidsstatus&token=0";
    const std::string length = std::to_string(kHidden.size());
    const std::string declared = "Content-Length: " + length + "\r\n";
    struct Case {
        const char* what;
        std::string headers;
    };
    const Case cases[] = {
        {"space before the colon", "Content-Length : " + length + "\r\n"},
        {"tab before the colon", "Content-Length\t: " + length + "\r\n"},
        {"folded value", "Content-Length:\r\n " + length + "\r\n"},
        {"folded line after another", "X-Pad: 1\r\n\tContent-Length: " + length + "\r\n"},
        {"folded coding", "Transfer-Encoding:\r\n chunked\r\n"},
        {"length ended by a bare line feed", "Content-Length: " + length + "\n"},
        {"other line ended by a bare line feed", "X-Pad: 1\n" + declared},
        {"carriage return inside a line", "X-Pad: 1\r2\r\n" + declared},
        {"line without a colon", "Content-Length " + length + "\r\n"},
        {"empty name", ": 1\r\n" + declared},
        {"NUL in the name", std::string("Content-Length\0: ", 17) + length + "\r\n"},
        {"byte outside the token characters in the name", "Content(Length): " + length + "\r\n"},
        {"control byte in a value", "X-Pad: a\x01z\r\n" + declared},
        {"NUL in a value", std::string("X-Pad: a\0z\r\n", 12) + declared},
        {"DEL in a value", "X-Pad: a\x7fz\r\n" + declared},
        {"empty length", "Content-Length:\r\n"},
        {"empty coding", "Transfer-Encoding: \r\n"},
        {"length with an escape", "Content-Length: %3" + length.substr(0, 1) + length.substr(1) + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusedAndClosed(sendWithFollowUp(harness, request(get, c.headers, kHidden)));
    }
}

// A body is served only when its framing holds and it ends where the route's
// reader stopped; any other is refused without a change to what is stored,
// at once, however long the request deadline.
TEST(GameServerRequestBodyTest, BrokenBodiesNeverReachTheRoute)
{
    HangGuard guard(std::chrono::seconds(300), "answers to broken bodies");
    GameServerHarness harness;
    ServerLimits limits;
    limits.requestDeadline = std::chrono::hours(1);
    harness.restartWith(limits);
    const std::string token = harness.login("501");
    ASSERT_EQ(harness.post("ac=postfuids&token=" + token, "fuids=111,222")["error_code"], 0);
    const std::string stored = harness.tables();
    ASSERT_NE(stored.find("501|111|"), std::string::npos) << stored;
    // Their lines come after their answers: none may fall among a case's.
    ASSERT_FALSE(harness.awaitAccessLine(" GET /v1/do.php?ac=auth&uid=501&").empty());
    ASSERT_FALSE(harness.awaitAccessLine(" POST /v1/do.php?ac=postfuids&token=* 200 ").empty());

    const std::string post = "POST /v1/do.php?ac=postfuids&token=" + token;
    const std::string te = "Transfer-Encoding: chunked\r\n";
    struct Case {
        const char* what;
        std::string headers;
        std::string body;
    };
    const Case cases[] = {
        {"chunk longer than its size", te, "5\r\nfuids=333\r\n0\r\n\r\n"},
        {"chunk lines ended by bare line feeds", te, "9\nfuids=333\n0\n\n"},
        {"chunk without its line end", te, "9\r\nfuids=3330\r\n\r\n"},
        {"negative chunk size", te, "-6\r\nfuids=\r\n0\r\n\r\n"},
        {"chunk size past 2^40", te, "10000000001\r\nfuids=\r\n0\r\n\r\n"},
        {"coding other than chunked", "Transfer-Encoding: gzip\r\n", "fuids="},
        {"chunked twice", "Transfer-Encoding: chunked, chunked\r\n", "6\r\nfuids=\r\n0\r\n\r\n"},
        {"two different lengths", "Content-Length: 6\r\nContent-Length: 9\r\n", "fuids=333"},
        {"length with a plus sign", "Content-Length: +9\r\n", "fuids=333"},
        {"negative length", "Content-Length: -1\r\n", "fuids=333"},
        {"length past 2^64", "Content-Length: 18446744073709551617\r\n", "fuids=333"},
        {"trailer section past its bound", te, "9\r\nfuids=333\r\n0\r\nX-Pad: " + std::string(1 << 20, 'x') + "\r\n\r\n"},
        {"chunk extension past its bound", te, "9;x=" + std::string(1 << 20, 'x') + "\r\nfuids=333\r\n0\r\n\r\n"},
        {"zero-padded chunk size past its bound", te, std::string(1 << 20, '0') + "9\r\nfuids=333\r\n0\r\n\r\n"},
        {"chunk extension without its semicolon", te, "9 x\r\nfuids=333\r\n0\r\n\r\n"},
        {"control byte in a chunk extension", te, "9;x=\x01\r\nfuids=333\r\n0\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusedAndClosed(sendWithFollowUp(harness, request(post, c.headers, c.body + kHidden)));
        EXPECT_EQ(harness.tables(), stored);
    }

    // A POST that declares no body has an empty one: it is answered at once
    // and the request after it is read as a request.
    const Exchange empty = sendWithFollowUp(harness, request(post, "", ""));
    EXPECT_TRUE(empty.closed);
    EXPECT_EQ(count(empty.answers, "HTTP/1.1 200 "), 2u) << empty.answers;
    EXPECT_EQ(harness.tables(), stored);
}

// JSON answers come whole, whatever ranges a client asks for, and tell
// truly whether the connection stays open and for how many more requests.
TEST(GameServerRequestBodyTest, AnswersComeWholeAndTellWhetherTheConnectionStays)
{
    GameServerHarness harness;
    std::string ranges = "Range: bytes=0-0";
    for (int i = 0; i < 800; ++i)
        ranges += ",0-38";
    const std::string get = "GET /v1/do.php?ac=getfuidsstatus&token=0";
    const Exchange ranged = sendWithFollowUp(harness, request(get, ranges + "\r\n", ""));
    EXPECT_TRUE(ranged.closed);
    EXPECT_EQ(count(ranged.answers, "HTTP/1.1 200 OK\r\n"), 2u) << ranged.answers.substr(0, 400);
    EXPECT_EQ(count(ranged.answers, "\r\n\r\n{\"error_code\":2}"), 2u) << ranged.answers.substr(0, 400);
    EXPECT_LT(ranged.answers.size(), 1000u);

    // The first answer keeps the connection for 99 more; the follow-up's closes it.
    const size_t second = ranged.answers.find("HTTP/1.1 ", 1);
    ASSERT_NE(second, std::string::npos);
    const std::string first = ranged.answers.substr(0, second);
    EXPECT_NE(first.find("Keep-Alive: timeout=5, max=99\r\n"), std::string::npos) << first;
    EXPECT_EQ(first.find("Connection: close"), std::string::npos) << first;
    const std::string last = ranged.answers.substr(second);
    EXPECT_NE(last.find("Connection: close\r\n"), std::string::npos) << last;
    EXPECT_EQ(last.find("Keep-Alive"), std::string::npos) << last;

    // Nor does an answer to HEAD offer ranges.
    const Exchange head = sendWithFollowUp(harness, request("HEAD /v1/do.php?ac=getfuidsstatus&token=0", "", ""));
    EXPECT_EQ(count(head.answers, "HTTP/1.1 200 OK\r\n"), 2u) << head.answers;
    EXPECT_EQ(head.answers.find("Accept-Ranges"), std::string::npos) << head.answers;

    // An answer after which the server closes for its own reasons says so.
    const Exchange overLong = sendWithFollowUp(harness, withLength(get, std::string(64 * 1024 + 1, 'x')));
    EXPECT_EQ(count(overLong.answers, "HTTP/1.1 "), 1u);
    EXPECT_NE(overLong.answers.find("Connection: close\r\n"), std::string::npos) << overLong.answers;
    EXPECT_EQ(overLong.answers.find("Keep-Alive"), std::string::npos) << overLong.answers;
}

}  // namespace
