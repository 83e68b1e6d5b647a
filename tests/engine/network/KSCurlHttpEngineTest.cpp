/*
 * Exercises the libcurl-backed transfer engine against loopback HTTP and TLS servers, observing it
 * only through the callbacks it fires on its worker thread. EngineProbe registers those callbacks,
 * adds headers and options as each transfer starts, and collects one End per released transfer
 * under a mutex so the test thread can wait for them. Each test starts an engine with init(),
 * issues startRequest calls, then compares the recorded ends with what the server saw. Several
 * tests index ends by start order, expecting the engine to finish transfers in the order they were
 * started.
 */
#include "extensions/network/KSCurlHttpEngine.h"

#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"

#include "HangGuard.h"
#include "KsLoopbackPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

using namespace kestrel::extension;
using Reply = LoopbackHttpServer::Reply;

namespace {

// Records what an engine reports on its worker thread.
class EngineProbe {
public:
    // One released transfer: failed is the engine's failure flag, status the HTTP status (0 when
    // no answer came) and body everything written for it.
    struct End {
        uint32_t id;
        int failed;
        int status;
        std::string body;
    };

    // Registers the callbacks at once, so the probe must exist before the first startRequest and
    // outlive the engine's use of them, since every lambda captures this.
    explicit EngineProbe(KSHttpTransferEngine& engine, std::vector<std::string> headers = {})
        : m_engine(engine), m_headers(std::move(headers))
    {
        KSHttpTransferCallbacks callbacks;
        // Accepts the full size * count bytes; the body buffer is one string shared by all
        // transfers, so it stays correct only while the engine writes one transfer at a time.
        callbacks.onWrite = [this](uint32_t, const char* data, size_t size, size_t count) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_body.append(data, size * count);
            return size * count;
        };
        // Runs on the worker before each transfer is sent; m_headers and m_options are read here
        // without the lock, so both must be set before the request is started.
        callbacks.onStarted = [this](uint32_t id) {
            for (const std::string& line : m_headers)
                m_engine.setOption(id, kKSHttpOptionHeader, line.c_str(), 0);
            for (const auto& option : m_options)
                m_engine.setOption(id, option.first, nullptr, option.second);
            return m_send.load();
        };
        // Snapshots the body gathered so far into the End and empties the buffer for the next
        // transfer, then wakes waitForEnds.
        callbacks.onWillRelease = [this](uint32_t id, int failed, int status) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ends.push_back({id, failed, status, m_body});
            m_body.clear();
            m_changed.notify_all();
        };
        engine.registerCallbacks(callbacks);
    }

    // Each pair is applied to every later transfer as an integer option with no string value; call
    // it before startRequest, since onStarted reads the vector unlocked.
    void setOptionOnStart(int kind, long value) { m_options.emplace_back(kind, value); }
    // What the start callback answers: whether the request is sent.
    void sendOnStart(bool send) { m_send = send; }

    // The first `count` ends, or fewer when they do not come within the limit.
    std::vector<End> waitForEnds(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Returns every end recorded so far, which can be more than count; with a zero limit the
        // predicate is checked once without waiting, which the tests use to prove that no extra
        // end came.
        m_changed.wait_for(lock, limit, [&] { return m_ends.size() >= count; });
        return m_ends;
    }

private:
    KSHttpTransferEngine& m_engine;
    std::vector<std::string> m_headers;
    std::vector<std::pair<int, long>> m_options;
    std::atomic<bool> m_send{true};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_body;
    std::vector<End> m_ends;
};

// Each test ends in bounded time: a transfer stuck in the engine fails the
// program instead of hanging it.
class CurlHttpEngineTest : public ::testing::Test {
protected:
    // Held by the fixture, so the 120-second bound also covers destroying the engine at the end of
    // the test.
    HangGuard m_guard{std::chrono::seconds(120), "a libcurl engine test"};
};

// Uses EXPECT rather than ASSERT because a fatal gtest assertion cannot be used in a function
// returning a value; a failed init still hands back the engine.
std::shared_ptr<KSHttpTransferEngine> startedEngine()
{
    std::shared_ptr<KSHttpTransferEngine> engine = KSCurlHttpEngine::create();
    EXPECT_TRUE(engine->init());
    return engine;
}

} // namespace

TEST_F(CurlHttpEngineTest, GetSendsHeadersAddedAtStartAndReportsStatusAndBody)
{
    LoopbackHttpServer server([](const LoopbackHttpServer::Request& request) {
        Reply reply;
        reply.status = 201;
        // Echoing method, target and X-Token into the body lets one comparison show that the path,
        // the query and a start-time header all arrived.
        reply.body = request.method + " " + request.target + " " + request.header("X-Token");
        return reply;
    });
    ASSERT_TRUE(server.isListening());
    auto engine = startedEngine();
    EngineProbe probe(*engine, {"X-Token: abc", "X-Second: 2"});

    uint32_t id = 0;
    std::string url = server.url("/score?uid=7&t=1");
    ASSERT_EQ(kKSHttpStartOk, engine->startRequest(id, url.c_str(), nullptr, 0, kKSHttpMethodGet));
    // A successful start fills a nonzero id, which the end callback later reports.
    EXPECT_NE(0u, id);

    auto ends = probe.waitForEnds(1);
    ASSERT_EQ(1u, ends.size());
    EXPECT_EQ(id, ends[0].id);
    EXPECT_EQ(0, ends[0].failed);
    EXPECT_EQ(201, ends[0].status);
    EXPECT_EQ("GET /score?uid=7&t=1 abc", ends[0].body);
    // X-Second is read from the server's record because the body only carries X-Token.
    EXPECT_EQ("2", server.requests().at(0).header("X-Second"));
}

TEST_F(CurlHttpEngineTest, PostSendsBinaryBodyWholeAndEmptyPostHasNoBody)
{
    LoopbackHttpServer server([](const LoopbackHttpServer::Request& request) {
        Reply reply;
        reply.body = request.body;
        return reply;
    });
    ASSERT_TRUE(server.isListening());
    auto engine = startedEngine();
    EngineProbe probe(*engine);

    // Seven bytes with embedded NULs, 0xff and CRLF; the explicit length keeps the bytes after the
    // first NUL.
    const std::string binary("a\0b\xff\r\n\0", 7);
    // 300000 bytes with a NUL at offset 1000 check that a large body is neither cut at a NUL nor
    // sent in part.
    std::string large(300000, 'x');
    large[1000] = '\0';
    std::string url = server.url("/post");
    uint32_t id = 0;
    // All three starts reuse id because only the end order is checked: ends[0], [1] and [2] belong
    // to these starts in turn.
    ASSERT_EQ(kKSHttpStartOk, engine->startRequest(id, url.c_str(), binary.data(), binary.size(), kKSHttpMethodPost));
    ASSERT_EQ(kKSHttpStartOk, engine->startRequest(id, url.c_str(), large.data(), large.size(), kKSHttpMethodPost));
    ASSERT_EQ(kKSHttpStartOk, engine->startRequest(id, url.c_str(), nullptr, 0, kKSHttpMethodPost));

    auto ends = probe.waitForEnds(3);
    ASSERT_EQ(3u, ends.size());
    EXPECT_EQ(binary, ends[0].body);
    EXPECT_EQ(large, ends[1].body);
    EXPECT_EQ("", ends[2].body);
    auto requests = server.requests();
    ASSERT_EQ(3u, requests.size());
    for (const auto& request : requests)
        EXPECT_EQ("POST", request.method);
    // The bodyless POST must still announce a zero Content-Length.
    EXPECT_EQ("0", requests[2].header("Content-Length"));
}

TEST_F(CurlHttpEngineTest, EachFailureEndsOnceAsFailed)
{
    LoopbackHttpServer server([](const LoopbackHttpServer::Request& request) {
        Reply reply;
        if (request.target.rfind("/stall", 0) == 0)
            reply.action = Reply::Action::Stall;
        else if (request.target.rfind("/drop", 0) == 0)
            reply.action = Reply::Action::Drop;
        return reply;
    });
    ASSERT_TRUE(server.isListening());
    // Four ways to fail: nothing listening, a server that never answers, a server that closes
    // without a reply, and a non-HTTP scheme; the three loopback URLs carry a token for the log
    // check.
    const std::string cases[] = {
        "http://127.0.0.1:" + std::to_string(ksClosedLoopbackPort()) + "/?access_token=SECRET",
        server.url("/stall?access_token=SECRET"),
        server.url("/drop?access_token=SECRET"),
        "file:///etc/hostname", // only http and https are spoken
    };
    // Captures stdout across all cases so the check after the loop sees every line the engine
    // printed.
    testing::internal::CaptureStdout();
    for (const std::string& url : cases) {
        SCOPED_TRACE(url);
        // A fresh engine per case keeps one failure from delaying the next and lets shutdown be
        // checked for each.
        auto engine = startedEngine();
        EngineProbe probe(*engine);
        // A short read timeout is what ends the stalled case inside the 5-second bound below.
        probe.setOptionOnStart(kKSHttpOptionReadTimeout, 1);
        uint32_t id = 0;
        auto began = std::chrono::steady_clock::now();
        ASSERT_EQ(kKSHttpStartOk, engine->startRequest(id, url.c_str(), nullptr, 0, kKSHttpMethodGet));
        auto ends = probe.waitForEnds(1);
        ASSERT_EQ(1u, ends.size());
        EXPECT_EQ(1, ends[0].failed);
        EXPECT_EQ(0, ends[0].status);
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
        engine->shutdown();
        // A second end for the same transfer after shutdown would show up here.
        EXPECT_EQ(1u, probe.waitForEnds(2, std::chrono::milliseconds(0)).size());
    }
    // URLs may carry tokens: failures are logged without them.
    EXPECT_EQ(std::string::npos, testing::internal::GetCapturedStdout().find("SECRET"));
}

TEST_F(CurlHttpEngineTest, ARequestItsStartCallbackTurnsDownEndsFailedUnsent)
{
    LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return Reply(); });
    ASSERT_TRUE(server.isListening());
    auto engine = startedEngine();
    EngineProbe probe(*engine);
    const std::string url = server.url("/profile?access_token=old");
    uint32_t id = 0;
    // With onStarted answering false, the engine must end the transfer failed with status 0 and
    // never contact the server.
    probe.sendOnStart(false);
    ASSERT_EQ(kKSHttpStartOk, engine->startRequest(id, url.c_str(), nullptr, 0, kKSHttpMethodGet));
    auto ends = probe.waitForEnds(1);
    ASSERT_EQ(1u, ends.size());
    EXPECT_NE(0, ends[0].failed);
    EXPECT_EQ(0, ends[0].status);

    probe.sendOnStart(true);
    ASSERT_EQ(kKSHttpStartOk, engine->startRequest(id, url.c_str(), nullptr, 0, kKSHttpMethodGet));
    ends = probe.waitForEnds(2);
    ASSERT_EQ(2u, ends.size());
    EXPECT_EQ(0, ends[1].failed);
    EXPECT_EQ(1u, server.requests().size()) << "only the second request is sent";
}

// A cancelled request ends failed: the running one at once, a queued one
// unsent; the requests after them go on.
TEST_F(CurlHttpEngineTest, ACancelledRequestEndsFailedAndTheNextOnesGoOn)
{
    LoopbackHttpServer server([](const LoopbackHttpServer::Request& request) {
        Reply reply;
        if (request.target == "/stall")
            reply.action = Reply::Action::Stall;
        return reply;
    });
    ASSERT_TRUE(server.isListening());
    auto engine = startedEngine();
    EngineProbe probe(*engine);
    uint32_t running = 0, queued = 0, last = 0;
    // The stalled request occupies the engine, so the next two stay queued behind it.
    ASSERT_EQ(kKSHttpStartOk, engine->startRequest(running, server.url("/stall").c_str(), nullptr, 0, kKSHttpMethodGet));
    ASSERT_EQ(kKSHttpStartOk, engine->startRequest(queued, server.url("/queued").c_str(), nullptr, 0, kKSHttpMethodGet));
    ASSERT_EQ(kKSHttpStartOk, engine->startRequest(last, server.url("/last").c_str(), nullptr, 0, kKSHttpMethodGet));
    // Waiting until the server has seen the first request makes sure it is running, not still
    // queued, when it is cancelled.
    ASSERT_TRUE(server.waitForRequests(1)) << "the first request never reached the server";

    // Cancelling the queued one before the running one still gives ends in start order: running,
    // queued, last.
    EXPECT_TRUE(engine->cancelRequest(queued));
    EXPECT_TRUE(engine->cancelRequest(running));
    auto ends = probe.waitForEnds(3);
    ASSERT_EQ(3u, ends.size()) << "the stalled transfer was not aborted";
    const uint32_t order[] = {running, queued, last};
    const int failed[] = {1, 1, 0};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(order[i], ends[i].id);
        EXPECT_EQ(failed[i], ends[i].failed) << i;
    }
    const auto seen = server.requests();
    // Two requests reached the server, /stall and /last; /queued never did.
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("/last", seen[1].target) << "the cancelled queued request was sent";
    // cancelRequest answers false both for a transfer that already ended and for an id never
    // issued.
    EXPECT_FALSE(engine->cancelRequest(last));
    EXPECT_FALSE(engine->cancelRequest(12345));
}

TEST_F(CurlHttpEngineTest, RefusesWithoutUrlOrRunningWorker)
{
    std::shared_ptr<KSHttpTransferEngine> engine = KSCurlHttpEngine::create();
    uint32_t id = 0;
    // Before init there is no worker, so a start is refused rather than queued.
    EXPECT_EQ(kKSHttpStartRefused, engine->startRequest(id, "http://127.0.0.1/", nullptr, 0, kKSHttpMethodGet));
    ASSERT_TRUE(engine->init());
    EXPECT_EQ(kKSHttpStartNoUrl, engine->startRequest(id, nullptr, nullptr, 0, kKSHttpMethodGet));
    EXPECT_EQ(kKSHttpStartNoUrl, engine->startRequest(id, "", nullptr, 0, kKSHttpMethodGet));
    // setOption on an unknown id reports false.
    EXPECT_FALSE(engine->setOption(12345, kKSHttpOptionHeader, "X: 1", 0));
    engine->shutdown();
    EXPECT_EQ(kKSHttpStartRefused, engine->startRequest(id, "http://127.0.0.1/", nullptr, 0, kKSHttpMethodGet));
    // After shutdown the engine stays down: neither a start nor a second init succeeds.
    EXPECT_FALSE(engine->init());
}

TEST_F(CurlHttpEngineTest, ShutdownAbortsRunningAndFailsQueuedTransfers)
{
    LoopbackHttpServer server([](const LoopbackHttpServer::Request&) {
        Reply reply;
        reply.action = Reply::Action::Stall;
        return reply;
    });
    ASSERT_TRUE(server.isListening());
    auto engine = startedEngine();
    EngineProbe probe(*engine);
    std::string url = server.url("/stall");
    uint32_t first = 0, second = 0;
    ASSERT_EQ(kKSHttpStartOk, engine->startRequest(first, url.c_str(), nullptr, 0, kKSHttpMethodGet));
    ASSERT_EQ(kKSHttpStartOk, engine->startRequest(second, url.c_str(), nullptr, 0, kKSHttpMethodGet));
    // Ids belong to requests, so two starts of one URL get distinct ids.
    EXPECT_NE(first, second); // equal URLs never share an id
    ASSERT_TRUE(server.waitForRequests(1)) << "the first request never reached the server";

    auto began = std::chrono::steady_clock::now();
    engine->shutdown();
    // Both transfers stall, so shutdown has to abort the running one rather than wait; 3 seconds
    // bounds that.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3));
    // By the time shutdown returns, both ends have been delivered, so no wait is needed.
    auto ends = probe.waitForEnds(2, std::chrono::milliseconds(0));
    ASSERT_EQ(2u, ends.size());
    EXPECT_EQ(first, ends[0].id);
    EXPECT_EQ(second, ends[1].id);
    EXPECT_EQ(1, ends[0].failed);
    EXPECT_EQ(1, ends[1].failed);
}

TEST_F(CurlHttpEngineTest, EndCallbackMayShutDownAndDropItsOwnEngine)
{
    LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return Reply(); });
    ASSERT_TRUE(server.isListening());
    auto engine = startedEngine();
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    KSHttpTransferCallbacks callbacks;
    // Unregisters, shuts down and drops the test's engine pointer from inside the end callback on
    // the worker; the test passes only if that neither deadlocks nor crashes before done is set.
    callbacks.onWillRelease = [&](uint32_t, int, int) {
        engine->unregisterCallbacks();
        engine->shutdown();
        engine.reset();
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        ended.notify_all();
    };
    engine->registerCallbacks(callbacks);
    uint32_t id = 0;
    std::string url = server.url("/");
    ASSERT_EQ(kKSHttpStartOk, engine->startRequest(id, url.c_str(), nullptr, 0, kKSHttpMethodGet));
    std::unique_lock<std::mutex> lock(mutex);
    // wait_for releases the mutex while blocked, so the callback can take it to set done.
    EXPECT_TRUE(ended.wait_for(lock, std::chrono::seconds(10), [&] { return done; }));
}

TEST_F(CurlHttpEngineTest, RejectsAServerWhoseCertificateNobodyVouchesFor)
{
    // The TLS server presents a certificate the engine must not accept, so verification should
    // fail before any HTTP exchange.
    LoopbackTlsServer server;
    ASSERT_TRUE(server.isListening());
    auto engine = startedEngine();
    EngineProbe probe(*engine);
    uint32_t id = 0;
    std::string url = server.url();
    ASSERT_EQ(kKSHttpStartOk, engine->startRequest(id, url.c_str(), nullptr, 0, kKSHttpMethodGet));
    auto ends = probe.waitForEnds(1);
    ASSERT_EQ(1u, ends.size());
    EXPECT_EQ(1, ends[0].failed);
    EXPECT_EQ("", ends[0].body);
    // An uncompleted handshake shows the engine aborted during it rather than after it.
    EXPECT_FALSE(server.handshakeCompleted());
}
