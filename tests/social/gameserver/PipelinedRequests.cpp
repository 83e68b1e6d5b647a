/*
 * Helpers for tests that send raw bytes pipelined ahead of a closing follow-up request, then
 * inspect the answers and the access log. sendWithFollowUp notes the log length and sends on a
 * fresh connection, reading until the server closes it. It then sends a request with a unique
 * marker and waits for its access line, so the connection's own lines are in the log before new
 * lines are collected. expectRefusedAndClosed checks such an exchange for exactly one refusal.
 */
#include "PipelinedRequests.h"

#include "LoopbackConnection.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace PipelinedRequests {

const std::string kHidden =
    "GET /v1/do.php?ac=auth&uid=999&sina_token=x&t=31337 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
const std::string kFollowUp =
    "GET /v1/do.php?ac=getfuidsstatus&token=0&t=424242 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";

Exchange sendWithFollowUp(GameServerHarness& harness, const std::string& bytes)
{
    // Only lines logged after this count belong to the exchange.
    const size_t logged = harness.accessLines().size();
    Exchange result;
    {
        const LoopbackConnection connection(harness.server().port());
        EXPECT_TRUE(connection.connected());
        // Because kFollowUp asks for Connection: close, the server ends the connection even if it
        // serves every request, so the read normally stops well before its 10 s limit.
        connection.send(bytes + kFollowUp);
        result.answers = connection.readUntilClosed(10s, result.closed);
    }
    // The server logs after answering: a fresh request's line comes after this one's.
    static int mark = 0;
    const std::string fresh = "&t=" + std::to_string(1000 + ++mark);
    harness.getTarget("/v1/do.php?ac=getfuidsstatus&token=0" + fresh);
    EXPECT_FALSE(harness.awaitAccessLine(fresh + " ").empty());
    const std::vector<std::string> lines = harness.accessLines();
    // The marker's own line is dropped. The space after the marker keeps &t=1001 from matching a
    // line carrying &t=10010.
    for (size_t i = logged; i < lines.size(); ++i) {
        if (lines[i].find(fresh + " ") == std::string::npos)
            result.lines.push_back(lines[i]);
    }
    return result;
}

size_t count(const std::string& text, const std::string& part)
{
    size_t found = 0;
    // Searching again from at + 1 also counts overlapping occurrences.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

void expectRefusedAndClosed(const Exchange& exchange, int status)
{
    const std::string code = " " + std::to_string(status) + " ";
    EXPECT_TRUE(exchange.closed);
    EXPECT_EQ(count(exchange.answers, "HTTP/1.1 "), 1u) << exchange.answers;
    // rfind from position 0 only tests for a prefix, so the status line must open the answers.
    EXPECT_EQ(exchange.answers.rfind("HTTP/1.1" + code, 0), 0u) << exchange.answers;
    EXPECT_NE(exchange.answers.find("\r\n\r\n{\"error_code\":1}"), std::string::npos) << exchange.answers;
    EXPECT_NE(exchange.answers.find("Connection: close\r\n"), std::string::npos) << exchange.answers;
    EXPECT_EQ(exchange.answers.find("Keep-Alive"), std::string::npos) << exchange.answers;
    ASSERT_EQ(exchange.lines.size(), 1u);
    EXPECT_NE(exchange.lines[0].find(code), std::string::npos) << exchange.lines[0];
    // If the hidden login's marker is absent from the single line, its bytes were never logged as
    // a request.
    EXPECT_EQ(exchange.lines[0].find("t=31337"), std::string::npos) << exchange.lines[0];
}

}  // namespace PipelinedRequests
