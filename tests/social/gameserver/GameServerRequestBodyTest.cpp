#include "GameServerHarness.h"
#include "LoopbackConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace std::chrono_literals;

namespace {

const std::string kHead = " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
const std::string kHidden = "GET /v1/do.php?ac=auth&uid=999&sina_token=x&t=31337 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
const std::string kFollowUp = "GET /v1/do.php?ac=getfuidsstatus&token=0&t=424242" + kHead + "Connection: close\r\n\r\n";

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

size_t count(const std::string& text, const std::string& part)
{
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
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
        {"POST with chunked trailers", chunked(post, "6\r\nfuids=\r\n0\r\nX-Sum: 1\r\n\r\n"), true},
        {"POST with a length and chunks",
         request(post, "Content-Length: 4\r\nTransfer-Encoding: chunked\r\n", "0\r\n\r\n" + kHidden), false},
        {"GET with a length that is no number", request(get, "Content-Length: 1x\r\n", "1x" + kHidden), false},
        {"POST with a length over the body limit", withLength(post, overLong), true},
        {"POST with chunks over the body limit", chunked(post, "11800\r\n" + overLong + "\r\n0\r\n\r\n"), false},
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

}  // namespace
