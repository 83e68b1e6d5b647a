#include "GameServerHarness.h"
#include "HangGuard.h"
#include "LoopbackConnection.h"
#include "PipelinedRequests.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using namespace PipelinedRequests;

namespace {

const std::string kPoll = "GET /v1/do.php?ac=getfuidsstatus&token=0";

// A request whose framing or host the rules of HTTP/1.x leave unsure gets
// 400 and the connection ends, so nothing behind it passes for a request.
TEST(GameServerHttpRulesTest, RequestsTheRulesMakeUnsureAreRefusedAndClosed)
{
    GameServerHarness harness;
    struct Case {
        const char* what;
        std::string head;
    };
    const Case cases[] = {
        {"HTTP/1.0 with chunks, kept alive",
         "POST /v1/do.php?ac=postfuids&token=0 HTTP/1.0\r\nConnection: Keep-Alive\r\n"
         "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
        {"HTTP/1.1 without a host", kPoll + " HTTP/1.1\r\n\r\n"},
        {"two hosts", kPoll + " HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: 127.0.0.2\r\n\r\n"},
        {"version past 1.1", kPoll + " HTTP/1.2\r\nHost: 127.0.0.1\r\n\r\n"},
        {"host that is no host name", kPoll + " HTTP/1.1\r\nHost: a b\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusedAndClosed(sendWithFollowUp(harness, c.head + kHidden));
    }
}

// A request the server will not serve is refused before routing with the
// status that names why, its JSON refusal kept, and the connection ends.
TEST(GameServerHttpRulesTest, RequestsTheServerDoesNotServeAreRefusedWithTheirCause)
{
    GameServerHarness harness;
    const std::string host = "Host: 127.0.0.1\r\n";
    const std::string target = " /v1/do.php?ac=getfuidsstatus&token=0 HTTP/1.1\r\n";
    std::string emptyLines;
    for (size_t i = 0; i <= 32 * 1024; ++i)
        emptyLines += "\r\n";
    struct Case {
        const char* what;
        std::string head;
        int status;
    };
    const Case cases[] = {
        {"CONNECT", "CONNECT 127.0.0.1:443 HTTP/1.1\r\nHost: 127.0.0.1:443\r\n\r\n", 405},
        {"OPTIONS", "OPTIONS * HTTP/1.1\r\n" + host + "\r\n", 405},
        {"TRACE", "TRACE" + target + host + "\r\n", 405},
        {"PUT", "PUT" + target + host + "Content-Length: 0\r\n\r\n", 405},
        {"unknown method", "BREW" + target + host + "\r\n", 501},
        {"method in lower case", "get" + target + host + "\r\n", 501},
        {"coding the server cannot decode", "POST /v1/do.php?ac=postfuids&token=0 HTTP/1.1\r\n" + host +
                                                "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n",
         501},
        {"request line past its bound",
         "GET /v1/do.php?ac=getfuidsstatus&x=" + std::string(9000, 'x') + " HTTP/1.1\r\n" + host + "\r\n", 414},
        {"head past its bound", "GET" + target + host + "X-Pad: " + std::string(64 * 1024, 'x') + "\r\n\r\n", 431},
        {"empty lines past the head's bound", emptyLines, 431},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Exchange exchange = sendWithFollowUp(harness, c.head + kHidden);
        expectRefusedAndClosed(exchange, c.status);
        const bool allows = exchange.answers.find("\r\nAllow: GET, HEAD, POST\r\n") != std::string::npos;
        EXPECT_EQ(allows, c.status == 405) << exchange.answers;
    }
}

// Forms the rules let a client send are served as such: a target in
// absolute form, empty lines before the request line, and connection
// options in any case.
TEST(GameServerHttpRulesTest, RequestsInEveryFormTheRulesAllowAreServed)
{
    GameServerHarness harness;
    const std::string host = "Host: 127.0.0.1\r\n";
    struct Case {
        const char* what;
        std::string head;
        size_t answers;  // the follow-up's included, when the connection goes on
    };
    const Case cases[] = {
        {"target in absolute form", "GET http://127.0.0.1/v1/do.php?ac=getfuidsstatus&token=0 HTTP/1.1\r\n" + host + "\r\n",
         2},
        {"empty line before the request line", "\r\n" + kPoll + " HTTP/1.1\r\n" + host + "\r\n", 2},
        {"HTTP/1.0 kept alive in lower case", kPoll + " HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", 2},
        {"HTTP/1.0 by default", kPoll + " HTTP/1.0\r\n\r\n", 1},
        {"close in capitals", kPoll + " HTTP/1.1\r\n" + host + "Connection: Close\r\n\r\n", 1},
        {"close among other options", kPoll + " HTTP/1.1\r\n" + host + "Connection: TE, close\r\n\r\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Exchange exchange = sendWithFollowUp(harness, c.head);
        EXPECT_TRUE(exchange.closed);
        EXPECT_EQ(count(exchange.answers, "HTTP/1.1 200 OK\r\n"), c.answers) << exchange.answers;
        EXPECT_EQ(count(exchange.answers, "\r\n\r\n{\"error_code\":2}"), c.answers) << exchange.answers;
        ASSERT_EQ(exchange.lines.size(), c.answers);
        EXPECT_NE(exchange.lines[0].find(" GET /v1/do.php?ac=getfuidsstatus&token=* 200 "), std::string::npos)
            << exchange.lines[0];
    }
}

// The server closes a connection whose client is still sending as HTTP
// servers do: what the client sends after the answer is read and dropped
// until it is done, so the answer is not lost to a reset.
TEST(GameServerHttpRulesTest, AnAnswerBeforeABodyLeftUnreadIsNotLostToAReset)
{
    HangGuard guard(120s, "answers before bodies left unread");
    GameServerHarness harness;
    const std::string body(8 * 1024 * 1024, 'x');
    const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
    struct Case {
        const char* what;
        std::string head;
        const char* answer;
    };
    const Case cases[] = {
        {"GET with a long body", kPoll + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + length + "\r\n", "HTTP/1.1 200 "},
        {"unsure framing", "POST /v1/do.php?ac=postfuids&token=0 HTTP/1.1\r\nHost: 127.0.0.1\r\n" + length +
                               "Transfer-Encoding: chunked\r\n\r\n",
         "HTTP/1.1 400 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LoopbackConnection connection(harness.server().port());
        bool sentAll = false;
        std::thread sender([&] {
            sentAll = connection.send(c.head + body);
            ::shutdown(connection.fd(), SHUT_WR);
        });
        bool closed = false;
        bool reset = false;
        const std::string answer = connection.readUntilClosed(60s, closed, &reset);
        sender.join();
        EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << answer.substr(0, 200);
        EXPECT_TRUE(closed);
        EXPECT_FALSE(reset) << "the connection was reset";
        EXPECT_TRUE(sentAll) << "the server stopped taking the body";
    }
}

// A connection the server answered on lingers when it ends, whatever became
// of the requests after that answer: a body cut off by its deadline too.
TEST(GameServerHttpRulesTest, AConnectionAnsweredOnLingersAfterALaterBodyIsCutOff)
{
    HangGuard guard(120s, "a lingering close after a body cut off");
    GameServerHarness harness;
    ServerLimits limits;
    limits.requestDeadline = 300ms;
    limits.lingerQuiet = limits.lingerLongest = 60s;
    harness.restartWith(limits);
    const LoopbackConnection connection(harness.server().port());
    ASSERT_TRUE(connection.send(kPoll + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                                "POST /v1/do.php?ac=postfuids&token=0 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Length: 100\r\n\r\nfuids=1"));
    bool closed = false;
    bool reset = false;
    const std::string answers = connection.readUntilClosed(60s, closed, &reset);
    EXPECT_EQ(count(answers, "HTTP/1.1 "), 1u) << answers;
    ASSERT_TRUE(closed);
    EXPECT_FALSE(reset);
    // What the client sends after the close is read and dropped.
    EXPECT_TRUE(connection.send(std::string(8 * 1024 * 1024, 'x'))) << "the connection was reset";
}

}  // namespace
