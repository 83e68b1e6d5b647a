#include "GameServerHarness.h"
#include "LoopbackConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Every spelling of a token's name that the server reads as that name is
// served as usual, and the access line keeps the value out.
TEST(GameServerAccessLogTest, TokensUnderEncodedNamesAreServedAndMasked)
{
    GameServerHarness harness;
    const std::string token = harness.login("101");
    ASSERT_EQ(token.size(), 32u);
    harness.network().grant("102", "net-secret-102");

    struct Case {
        const char* name;
        std::string query;  // before "&t=<mark>"
        std::string secret;
    };
    const std::string poll = "/v1/do.php?ac=getfuidsstatus&";
    const Case cases[] = {
        {"plain", poll + "token=" + token, token},
        {"first letter escaped", poll + "%74oken=" + token, token},
        {"last letter escaped", poll + "tok%65n=" + token, token},
        {"four-digit escape", poll + "%u0074oken=" + token, token},
        {"empty name before the name", poll + "=token=" + token, token},
        {"doubled question mark", "/v1/do.php??token=" + token + "&ac=getfuidsstatus", token},
        {"network token, underscore escaped", "/v1/do.php?ac=auth&uid=102&sina%5Ftoken=net-secret-102",
         "net-secret-102"},
        {"network token, lower-case escape", "/v1/do.php?ac=auth&uid=102&sina%5ftoken=net-secret-102",
         "net-secret-102"},
    };
    int mark = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tail = "&t=" + std::to_string(++mark);
        const Json::Value reply = harness.getTarget(c.query + tail);
        EXPECT_EQ(reply["error_code"], 0) << reply.toStyledString();
        const std::string line = harness.awaitAccessLine(tail + " ");
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.find(c.secret), std::string::npos) << line;
        EXPECT_NE(line.find("=*"), std::string::npos) << line;
    }
}

// Only the route, methods the server knows and the parameters known to be
// plain are written: any other value, name, method or path is masked,
// whatever a client put there by mistake.
TEST(GameServerAccessLogTest, OnlyTheRouteAndPlainParametersAreWritten)
{
    GameServerHarness harness;
    const std::string secret = "f00dfacef00dfacef00dfacef00dface";
    struct Case {
        std::string method;
        std::string target;   // before "&t=<mark>"
        std::string written;  // method, path and query as the line shows them
    };
    const Case cases[] = {
        {"GET", "/v1/do.php?ac=auth&uid=102&sina_token=" + secret, "GET /v1/do.php?ac=auth&uid=102&sina_token=*"},
        {"GET", "/v1/do.php?ac=getfuidsstatus&TOKEN=" + secret, "GET /v1/do.php?ac=getfuidsstatus&?=*"},
        {"GET", "/v1/do.php?ac=getfuidsstatus&%2574oken=" + secret, "GET /v1/do.php?ac=getfuidsstatus&?=*"},
        {"GET", "/v1/do.php?ac=getfuidsstatus&token%00=" + secret, "GET /v1/do.php?ac=getfuidsstatus&?=*"},
        {"GET", "/v1/do.php?ac=getfuidsstatus&" + secret, "GET /v1/do.php?ac=getfuidsstatus&?"},
        {"GET", "/v1/do.php?ac=getfuidsstatus&uid=" + secret, "GET /v1/do.php?ac=getfuidsstatus&uid=*"},
        {"GET", "/v1/do.php?ac=" + secret, "GET /v1/do.php?ac=*"},
        {"GET", "/v1/do.php?ac=auth=" + secret, "GET /v1/do.php?ac=*"},
        {"GET", "/v1/" + secret + "/do.php?ac=getfuidsstatus", "GET /*?ac=getfuidsstatus"},
        {"GET", "/v1/do.php/" + secret + "?ac=getfuidsstatus", "GET /*?ac=getfuidsstatus"},
        {"GET", "/v1/do.php%3Ftoken=" + secret + "?ac=getfuidsstatus", "GET /*?ac=getfuidsstatus"},
        {"POST", "/v1/do.php?ac=upstatus", "POST /v1/do.php?ac=upstatus"},
        {"HEAD", "/v1/do.php?ac=getfuidsstatus", "HEAD /v1/do.php?ac=getfuidsstatus"},
        {secret.substr(0, 8), "/v1/do.php?ac=getfuidsstatus", "? /v1/do.php?ac=getfuidsstatus"},
        {"get", "/v1/do.php?ac=getfuidsstatus", "? /v1/do.php?ac=getfuidsstatus"},
        {"PUT", "/v1/" + secret + "?token=" + secret, "PUT /*?token=*"},
    };
    int mark = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + c.target);
        const std::string tail = "&t=" + std::to_string(++mark);
        const LoopbackConnection connection(harness.server().port());
        connection.send(c.method + " " + c.target + tail +
                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        const std::string line = harness.awaitAccessLine(tail + " ");
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.find(secret.substr(0, 8)), std::string::npos) << line;
        EXPECT_NE(line.find(" " + c.written + tail + " "), std::string::npos) << line;
    }
}

// A request the server drops is not answered at all, and its line says it
// was dropped rather than showing a status it never sent.
TEST(GameServerAccessLogTest, ADroppedRequestIsLoggedAsDropped)
{
    GameServerHarness harness;
    harness.server().failNextRequests(1);
    const LoopbackConnection connection(harness.server().port());
    connection.send("GET /v1/do.php?ac=getfuidsstatus&token=0&t=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_TRUE(connection.closedUnanswered(std::chrono::seconds(10)));
    const std::string line = harness.awaitAccessLine("&t=1 ");
    EXPECT_NE(line.find("&t=1 dropped in=0B out=0B "), std::string::npos) << line;
}

// Each line shows its own request's body size, also when the request after a
// body on the same connection cannot be read.
TEST(GameServerAccessLogTest, AnUnreadableRequestShowsNoBodyOfTheOneBefore)
{
    GameServerHarness harness;
    const LoopbackConnection connection(harness.server().port());
    const std::string body = "fuids=1,2,3";
    connection.send("POST /v1/do.php?ac=postfuids&token=0&t=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body +
                    "GET /v1/do.php?ac=getfuidsstatus&t=2 HTTP/9.9\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_NE(harness.awaitAccessLine("&t=1 ").find(" in=11B "), std::string::npos);
    const std::string unreadable = harness.awaitAccessLine("&t=2 ");
    EXPECT_NE(unreadable.find(" 400 in=0B "), std::string::npos) << unreadable;
}

// A request's time counts from its first byte: a body that comes slowly
// shows in the time its line gives.
TEST(GameServerAccessLogTest, TheTimeCountsFromTheRequestsFirstByte)
{
    GameServerHarness harness;
    const LoopbackConnection connection(harness.server().port());
    ASSERT_TRUE(connection.send("POST /v1/do.php?ac=postfuids&token=0&t=21 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Expect: 100-continue\r\nContent-Length: 9\r\n\r\nfuids"));
    // The server asks for the body once it reads the request: the pause falls within it.
    ASSERT_EQ(connection.readSome(10s).rfind("HTTP/1.1 100 Continue\r\n", 0), 0u);
    const auto pauseStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(300ms);
    const std::chrono::duration<double, std::milli> pause = std::chrono::steady_clock::now() - pauseStart;
    ASSERT_TRUE(connection.send("=1,2"));
    const std::string line = harness.awaitAccessLine("&t=21 ");
    ASSERT_NE(line.find(" in=9B "), std::string::npos) << line;
    // The line ends in the time, to a tenth of a millisecond: "... 301.4ms".
    EXPECT_GE(std::stod(line.substr(line.rfind(' ') + 1)) + 0.1, pause.count()) << line;
}

// A head the server refuses is logged with the address it came from, like
// any other request.
TEST(GameServerAccessLogTest, ARefusedHeadNamesItsClient)
{
    GameServerHarness harness;
    const std::string line = "GET /v1/do.php?ac=getfuidsstatus&token=0";
    const std::string refused[] = {
        line + "&t=11 HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: a\x01z\r\n\r\n",
        line + "&t=12 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
        line + "&t=13 HTTP/1.1\r\n\r\n",
    };
    for (size_t i = 0; i < std::size(refused); ++i) {
        const LoopbackConnection connection(harness.server().port());
        connection.send(refused[i]);
        const std::string logged = harness.awaitAccessLine("&t=1" + std::to_string(i + 1) + " ");
        EXPECT_EQ(logged.rfind("127.0.0.1 GET /v1/do.php?", 0), 0u) << logged;
        EXPECT_NE(logged.find(" 400 "), std::string::npos) << logged;
    }
}

}  // namespace
