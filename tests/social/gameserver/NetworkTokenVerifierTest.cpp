/*
 * Tests NetworkTokenVerifier against FakeTokenInfo, an httplib server on a free loopback port that
 * answers the token-info POST with a fixed reply for each access token. The constructor starts the
 * server thread and waits until it runs; the destructor stops the server and joins the thread, so
 * each fake lives only in its scope. The handler records each request target under a mutex, so the
 * test thread can check which path every verify call reached. The cases cover each verdict, the
 * splitting of an API base into origin and path, and a server that no longer listens.
 */
#include "NetworkTokenVerifier.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

// The network's token-info call on loopback, answering by access token.
class FakeTokenInfo {
public:
    FakeTokenInfo()
    {
        // Served at the root and below a path, as an API base may carry one.
        m_server.Post(R"(/(net/)?oauth2/get_token_info)", [this](const httplib::Request& request,
                                                                 httplib::Response& response) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // request.target includes any query string, so a token sent in the URL would show
                // here; the test expects the bare path.
                m_lastQuery = request.target;
            }
            // httplib's get_param_value finds the token whether it came in the query string or in
            // a form-encoded body.
            const std::string token = request.get_param_value("access_token");
            // Each token selects one kind of answer: a numeric uid, the uid as text, another uid,
            // a zero lifetime, a non-JSON page, a 502, and by default a 400 with an error body.
            if (token == "mine")
                response.set_content(R"({"uid":111,"appkey":"1","scope":"","create_at":1,"expire_in":600})",
                                     "application/json");
            else if (token == "mine-as-text")
                response.set_content(R"({"uid":"111","expire_in":600})", "application/json");
            else if (token == "someone-else")
                response.set_content(R"({"uid":222,"expire_in":600})", "application/json");
            else if (token == "expired")
                response.set_content(R"({"uid":111,"expire_in":0})", "application/json");
            else if (token == "garbled")
                response.set_content("<html>", "text/html");
            else if (token == "broken-network")
                response.status = 502;
            else {
                response.status = 400;
                response.set_content(R"({"error":"invalid_access_token","error_code":21332})",
                                     "application/json");
            }
        });
        // Binding to any port lets the OS pick a free one on 127.0.0.1. listen_after_bind then
        // serves on that already bound socket in its own thread.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waiting here until the server runs keeps the first verify call from racing the server
        // start.
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~FakeTokenInfo()
    {
        // stop makes listen_after_bind return, which lets join finish.
        m_server.stop();
        m_thread.join();
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::string lastQuery() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastQuery;
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;  // the handler runs on the server's threads
    std::string m_lastQuery;
};

TEST(NetworkTokenVerifierTest, AnswersOfTheTokenInfoCall)
{
    using Result = TokenVerifier::Result;
    // Every case is verified for uid 111. For example, someone-else makes the fake answer uid 222,
    // which differs from the 111 asked for, and is refused.
    const struct {
        const char* token;
        Result expected;
    } cases[] = {
        {"mine", Result::Verified},
        {"mine-as-text", Result::Verified},
        {"someone-else", Result::Refused},
        {"expired", Result::Refused},
        {"unknown", Result::Refused},
        {"garbled", Result::Unavailable},
        {"broken-network", Result::Unavailable},
    };
    FakeTokenInfo network;
    NetworkTokenVerifier verifier(network.base());
    for (const auto& entry : cases) {
        // Each verdict, including refusals and Unavailable, must come from one POST to the bare
        // path.
        EXPECT_EQ(verifier.verify("111", entry.token), entry.expected) << entry.token;
        // The token travels in the body, never in the address.
        EXPECT_EQ(network.lastQuery(), "/oauth2/get_token_info") << entry.token;
    }
    // A trailing slash and a path are both accepted.
    EXPECT_EQ(NetworkTokenVerifier(network.base() + "/").verify("111", "mine"), Result::Verified);
    EXPECT_EQ(network.lastQuery(), "/oauth2/get_token_info");
    // The trailing slashes are dropped, so the request lands on /net/oauth2/get_token_info, which
    // the handler's optional net/ prefix matches.
    EXPECT_EQ(NetworkTokenVerifier(network.base() + "/net//").verify("111", "mine"), Result::Verified);
    EXPECT_EQ(network.lastQuery(), "/net/oauth2/get_token_info");
}

TEST(NetworkTokenVerifierTest, ApiBaseIsSplitIntoOriginAndPath)
{
    const struct {
        const char* base;
        bool valid;
        const char* origin;
        const char* path;
    } cases[] = {
        {"https://api.example.com", true, "https://api.example.com", ""},
        {"http://127.0.0.1:8090/", true, "http://127.0.0.1:8090", ""},
        {"http://127.0.0.1:8090/fake/net/", true, "http://127.0.0.1:8090", "/fake/net"},
        {"ftp://x", false, "", ""},
        {"http://", false, "", ""},
        {"127.0.0.1:8090", false, "", ""},
        {"http://h/p?x=1", false, "", ""},
        {"http://h/#frag", false, "", ""},
    };
    for (const auto& entry : cases) {
        std::string origin;
        std::string path;
        // Origin and path are compared only for valid bases, because their contents after a
        // failure are not pinned.
        EXPECT_EQ(NetworkTokenVerifier::splitBase(entry.base, origin, path), entry.valid) << entry.base;
        if (entry.valid) {
            EXPECT_EQ(origin, entry.origin) << entry.base;
            EXPECT_EQ(path, entry.path) << entry.base;
        }
    }
    // An unusable base never reaches the network.
    EXPECT_EQ(NetworkTokenVerifier("ftp://x").verify("111", "mine"), TokenVerifier::Result::Unavailable);
}

TEST(NetworkTokenVerifierTest, UnreachableNetworkIsUnavailable)
{
    std::string base;
    {
        // The fake is destroyed at the end of this inner scope. Its port is known, but nothing
        // listens there when verify runs, and a refused connection must map to Unavailable.
        FakeTokenInfo closed;
        base = closed.base();
    }
    EXPECT_EQ(NetworkTokenVerifier(base).verify("111", "mine"), TokenVerifier::Result::Unavailable);
}

}  // namespace
