/*
 * Drives KSHttpClient end to end under a headless director and a manual clock, checking that
 * responses reach requesters on the main thread, one per frame, and that failures and shutdown
 * leave nothing behind. Each frame advances the clock by 1/60 second and runs one main loop, which
 * lets the client's drain timer hand over at most one finished response. Transfers run either on
 * the default libcurl engine against LoopbackHttpServer or on InlineEngine, installed through
 * setTransferEngineFactory, which finishes every transfer inside startRequest. A Receiver records
 * each delivery with its frame, thread and sender, so tests can check order and place. The fixture
 * also counts the process's threads to show the client leaves none running.
 */
#include "extensions/network/KSHttpClient.h"
#include "extensions/network/KSHttpRequest.h"
#include "extensions/network/KSHttpResponse.h"

#include "LoopbackHttpServer.h"

#include "base/KSPoolManager.h"
#include "core/KSDirector.h"
#include "core/KSHeadlessView.h"
#include "core/KSMainThread.h"
#include "core/KSManualClock.h"
#include "core/KSScheduler.h"
#include "core/KSTime.h"

#include "HangGuard.h"
#include "KsLoopbackPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace kestrel;
using namespace kestrel::extension;
using Reply = LoopbackHttpServer::Reply;

namespace {

// One response as the requester saw it; frame is the director's total frame count at delivery,
// senderIsClient whether the client singleton passed itself as sender.
struct Delivery {
    std::string tag;
    bool succeeded;
    int code;
    std::string body;
    uint32_t frame;
    std::thread::id thread;
    bool senderIsClient;
};

// The requester: records every response it is handed.
class Receiver : public KSObject {
public:
    void onResponse(KSNode* sender, void* data)
    {
        // The body vector is copied into a string by iterator range, so embedded NULs survive into
        // the comparisons.
        auto* response = static_cast<KSHttpResponse*>(data);
        const std::vector<char>& body = *response->getResponseData();
        deliveries.push_back({response->getHttpRequest()->getTag(), response->isSucceed(),
                              response->getResponseCode(), std::string(body.begin(), body.end()),
                              KSDirector::sharedDirector()->getTotalFrames(), std::this_thread::get_id(),
                              reinterpret_cast<KSObject*>(sender) == KSHttpClient::getInstance()});
    }
    std::vector<Delivery> deliveries;
};

// An engine that runs each transfer at once on the starting thread, or
// refuses it.
class InlineEngine : public KSHttpTransferEngine {
public:
    explicit InlineEngine(int startResult) : m_startResult(startResult) {}
    bool init() override { return true; }
    void registerCallbacks(const KSHttpTransferCallbacks& callbacks) override { m_callbacks = callbacks; }
    void unregisterCallbacks() override { m_callbacks = KSHttpTransferCallbacks(); }
    // Fires start, write and a successful release with status 200 before returning, so the
    // transfer is finished when send returns; the body is "answer for " followed by the URL.
    int startRequest(uint32_t& requestId, const char* url, const char*, size_t, int) override
    {
        // A refused start fires no callback, so the client has to turn the returned code into a
        // failed response itself.
        if (m_startResult != kKSHttpStartOk)
            return m_startResult;
        requestId = 7; // every request the same id: adapters must not mix them up
        m_callbacks.onStarted(requestId);
        std::string body = std::string("answer for ") + url;
        m_callbacks.onWrite(requestId, body.data(), 1, body.size());
        m_callbacks.onWillRelease(requestId, 0, 200);
        return kKSHttpStartOk;
    }
    bool setOption(uint32_t, int, const char*, long) override { return true; }
    void shutdown() override {}

private:
    int m_startResult;
    KSHttpTransferCallbacks m_callbacks;
};

// Threads wait() until it is opened, once and for good.
class Latch {
public:
    // Notifies after releasing the lock; once open the latch stays open, so later wait() calls
    // return at once.
    void open()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }
    // Opens the latch when the scope ends, however it ends.
    struct OpenOnExit {
        Latch& latch;
        ~OpenOnExit() { latch.open(); }
    };

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

// Each entry in /proc/self/task is one live thread of this process, so this count works on Linux
// only.
size_t threadCount()
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++count;
    }
    return count;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The baseline is taken before the client exists; the manual clock then makes frame()
        // alone decide how much game time passes.
        m_baselineThreads = threadCount();
        KSTime::setClock(&m_clock);
        m_director = KSDirector::sharedDirector();
        m_director->setOpenGLView(new KSHeadlessView());
        m_client = KSHttpClient::getInstance();
        // One-second timeouts keep the libcurl failure cases inside the 5-second bounds below.
        m_client->setTimeoutForConnect(1);
        m_client->setTimeoutForRead(1);
        m_receiver = new Receiver();
        // The client joins the main scheduler through the second one.
        for (int i = 0; i < 3; ++i)
            frame();
        // With nothing queued, the client's drain timer must be paused after startup.
        EXPECT_TRUE(drainTimerPaused());
    }

    void TearDown() override
    {
        // The client goes first so no late delivery can reach the receiver after it is released;
        // the director ends last.
        KSHttpClient::destroyInstance();
        m_receiver->release();
        endDirector();
        KSTime::setClock(nullptr);
    }

    // Runs one more main loop after end() so the director finishes ending; clearing the pointer
    // makes a second call do nothing.
    void endDirector()
    {
        if (!m_director)
            return;
        m_director->end();
        m_director->mainLoop();
        m_director = nullptr;
    }

    void frame()
    {
        // Every frame is exactly 1/60 s of game time, however long it really takes.
        m_clock.advance(1.0 / 60);
        m_director->mainLoop();
    }

    // Runs frames until `count` responses arrived or the limit passes.
    void runFramesUntilDelivered(size_t count, std::chrono::seconds limit = std::chrono::seconds(10))
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (m_receiver->deliveries.size() < count && std::chrono::steady_clock::now() < deadline) {
            frame();
            // The 2 ms real sleep gives network threads time to progress; the manual clock ignores
            // it.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Made with create(): the frame's pool drain gives up the caller's
    // reference right after send.
    KSHttpRequest* request(const std::string& tag, const std::string& url,
                           KSHttpRequest::HttpRequestType type = KSHttpRequest::kHttpGet)
    {
        KSHttpRequest* request = KSHttpRequest::create();
        request->setTag(tag.c_str());
        request->setUrl(url.c_str());
        request->setRequestType(type);
        request->setResponseCallback(m_receiver, callfuncND_selector(Receiver::onResponse));
        return request;
    }

    // The client is a scheduler target; paused is the idle state tests expect once every response
    // is delivered.
    bool drainTimerPaused() { return m_director->getScheduler()->isTargetPaused(m_client); }

    HangGuard m_guard{std::chrono::seconds(120), "an HTTP client test"};
    KSManualClock m_clock;
    KSDirector* m_director = nullptr;
    KSHttpClient* m_client = nullptr;
    Receiver* m_receiver = nullptr;
    size_t m_baselineThreads = 0;
};

// Status 404 for targets starting with /missing, else 200; the body joins method, X-Which and
// request body with '|', e.g. a GET with X-Which: b and no body gives "GET|b|". X-Which: slow
// delays the answer by 300 ms.
LoopbackHttpServer::Handler echoServer()
{
    return [](const LoopbackHttpServer::Request& request) {
        Reply reply;
        reply.status = request.target.rfind("/missing", 0) == 0 ? 404 : 200;
        reply.body = request.method + "|" + request.header("X-Which") + "|" + request.body;
        if (request.header("X-Which") == "slow")
            reply.delayMs = 300;
        return reply;
    };
}

} // namespace

TEST_F(HttpClientTest, GetAndPostArriveOnTheMainThreadWithHeadersAndWholeBinaryBody)
{
    LoopbackHttpServer server(echoServer());
    ASSERT_TRUE(server.isListening());
    KSHttpRequest* get = request("get", server.url("/missing?token=secret"));
    get->setHeaders({"X-Which: first", "X-Other: 2"});
    m_client->send(get);
    // Twelve bytes with NULs and 0xff, posted with an explicit size so the whole buffer is sent.
    const std::string binary("name=\0\xff\x01end\0", 12);
    KSHttpRequest* post = request("post", server.url("/post"), KSHttpRequest::kHttpPost);
    post->setRequestData(binary.data(), static_cast<unsigned int>(binary.size()));
    m_client->send(post);

    runFramesUntilDelivered(2);
    ASSERT_EQ(2u, m_receiver->deliveries.size());
    for (const Delivery& delivery : m_receiver->deliveries) {
        SCOPED_TRACE(delivery.tag);
        // A 404 still counts as succeeded: an answer came, and its code is reported separately.
        EXPECT_TRUE(delivery.succeeded);
        EXPECT_EQ(std::this_thread::get_id(), delivery.thread);
        EXPECT_TRUE(delivery.senderIsClient);
        if (delivery.tag == "get") {
            EXPECT_EQ(404, delivery.code);
            EXPECT_EQ("GET|first|", delivery.body);
        } else {
            EXPECT_EQ(200, delivery.code);
            EXPECT_EQ("POST||" + binary, delivery.body);
        }
    }
    // Only the GET carries X-Other, but the server may record the two requests in either order;
    // concatenating both values gives "2" either way.
    EXPECT_EQ("2", server.requests().at(0).header("X-Other") + server.requests().at(1).header("X-Other"));
}

TEST_F(HttpClientTest, ResponsesComeOnePerFrameInTheOrderTransfersEnded)
{
    // InlineEngine finishes each transfer inside send, so all four responses are queued before the
    // first frame.
    m_client->setTransferEngineFactory([] { return std::make_shared<InlineEngine>(kKSHttpStartOk); });
    m_client->send(request("a", "http://a/"));
    m_client->send(request("b", "http://b/"));
    KSHttpRequest* silent = request("silent", "http://c/");
    // A request with no callback is still queued and uses up a frame, delivering to nobody.
    silent->setResponseCallback(nullptr, nullptr);
    m_client->send(silent);
    m_client->send(request("d", "http://d/"));

    // After frame 1, frames 2, 3 and 5 deliver a, b and d while frame 4 goes to the silent
    // request, giving 0,1,2,2,3,3,3,3.
    std::vector<size_t> deliveredAfterFrame;
    for (int i = 0; i < 8; ++i) {
        frame();
        deliveredAfterFrame.push_back(m_receiver->deliveries.size());
    }
    // The drain timer's first pass only starts its clock.
    EXPECT_EQ((std::vector<size_t>{0, 1, 2, 2, 3, 3, 3, 3}), deliveredAfterFrame);
    ASSERT_EQ(3u, m_receiver->deliveries.size());
    EXPECT_EQ("answer for http://a/", m_receiver->deliveries[0].body);
    EXPECT_EQ("answer for http://b/", m_receiver->deliveries[1].body);
    EXPECT_EQ("answer for http://d/", m_receiver->deliveries[2].body);
    EXPECT_TRUE(drainTimerPaused());
    // A retain count back at 1 shows the client let go of every reference it took for callbacks.
    EXPECT_EQ(1u, m_receiver->retainCount());

    m_client->send(request("e", "http://e/"));
    // A new send wakes the paused drain timer at once, before any frame runs.
    EXPECT_FALSE(drainTimerPaused());
    runFramesUntilDelivered(4);
    EXPECT_EQ("e", m_receiver->deliveries.back().tag);
    EXPECT_TRUE(drainTimerPaused());
}

TEST_F(HttpClientTest, ARequesterMayDestroyTheClientFromItsCallback)
{
    struct Destroyer : KSObject {
        void onResponse(KSNode*, void*)
        {
            ++calls;
            // Destroying the client inside its own delivery must drop the second queued response
            // instead of delivering it.
            KSHttpClient::destroyInstance();
        }
        int calls = 0;
    };
    m_client->setTransferEngineFactory([] { return std::make_shared<InlineEngine>(kKSHttpStartOk); });
    auto* destroyer = new Destroyer();
    KSHttpRequest* first = request("first", "http://a/");
    first->setResponseCallback(destroyer, callfuncND_selector(Destroyer::onResponse));
    m_client->send(first);
    // Already finished and queued, yet it must never reach m_receiver.
    m_client->send(request("dropped", "http://b/"));
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_EQ(1, destroyer->calls);
    EXPECT_TRUE(m_receiver->deliveries.empty());
    destroyer->release();
}

TEST_F(HttpClientTest, LaterTransfersThatEndFirstAreDeliveredFirst)
{
    // The slow answer waits, however long it takes, until the quick one has
    // been delivered or the test is over; meanwhile the client must not give up on it.
    m_client->setTimeoutForRead(60);
    Latch quickDeliveredOrOver;
    LoopbackHttpServer server([&quickDeliveredOrOver](const LoopbackHttpServer::Request& request) {
        if (request.header("X-Which") == "slow")
            quickDeliveredOrOver.wait();
        return Reply();
    });
    // Locals die in reverse order, so this opens the latch ahead of the server's destructor;
    // otherwise the blocked slow handler would keep the server waiting forever.
    const Latch::OpenOnExit release{quickDeliveredOrOver};  // before the server joins its threads
    ASSERT_TRUE(server.isListening());
    KSHttpRequest* slow = request("slow", server.url("/"));
    slow->setHeaders({"X-Which: slow"});
    m_client->send(slow);
    // The quick request can only end first if the client runs both transfers at once.
    m_client->send(request("quick", server.url("/")));

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_receiver->deliveries.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        frame();
        // Opening the latch only after the first delivery makes the slow answer end strictly
        // later, so delivery order follows end order rather than send order.
        if (!m_receiver->deliveries.empty())
            quickDeliveredOrOver.open();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(2u, m_receiver->deliveries.size());
    EXPECT_EQ("quick", m_receiver->deliveries[0].tag);
    EXPECT_EQ("slow", m_receiver->deliveries[1].tag);
    EXPECT_TRUE(m_receiver->deliveries[1].succeeded);
    EXPECT_LT(m_receiver->deliveries[0].frame, m_receiver->deliveries[1].frame);
}

TEST_F(HttpClientTest, EveryFailureGivesExactlyOneFailedResponse)
{
    LoopbackHttpServer server([](const LoopbackHttpServer::Request& request) {
        Reply reply;
        reply.action = request.target == "/stall" ? Reply::Action::Stall : Reply::Action::Drop;
        return reply;
    });
    ASSERT_TRUE(server.isListening());
    struct Case {
        const char* tag;
        std::string url;
        KSHttpTransferEngineFactory engines; // null: libcurl
    };
    // setTransferEngineFactory is only called for cases that give a factory and is never undone,
    // so the libcurl cases must come before the two that install one.
    const Case cases[] = {
        {"closed port", "http://127.0.0.1:" + std::to_string(ksClosedLoopbackPort()) + "/", nullptr},
        {"stalled server", server.url("/stall"), nullptr},
        {"dropped connection", server.url("/drop"), nullptr},
        {"no url", "", nullptr},
        {"engine refuses", "http://a/", [] { return std::make_shared<InlineEngine>(kKSHttpStartRefused); }},
        {"no engine", "http://a/", [] { return std::shared_ptr<KSHttpTransferEngine>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        m_receiver->deliveries.clear();
        if (c.engines)
            m_client->setTransferEngineFactory(c.engines);
        m_client->send(request(c.tag, c.url));
        auto began = std::chrono::steady_clock::now();
        runFramesUntilDelivered(1);
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
        // Five more frames would reveal a duplicate response for the same failure.
        for (int i = 0; i < 5; ++i)
            frame();
        ASSERT_EQ(1u, m_receiver->deliveries.size());
        EXPECT_FALSE(m_receiver->deliveries[0].succeeded);
        // Code 0 marks that no HTTP answer was received.
        EXPECT_EQ(0, m_receiver->deliveries[0].code);
        EXPECT_TRUE(drainTimerPaused());
    }
}

TEST_F(HttpClientTest, ConcurrentRequestsForTheSameUrlEachGetTheirOwnBody)
{
    LoopbackHttpServer server(echoServer());
    ASSERT_TRUE(server.isListening());
    const std::string url = server.url("/same?x=1");
    // The slow one is delayed 300 ms so the three transfers overlap; each echoed body names its
    // own X-Which, so a body handed to the wrong requester fails the check.
    for (const char* which : {"slow", "b", "c"}) {
        KSHttpRequest* same = request(which, url);
        same->setHeaders({std::string("X-Which: ") + which});
        m_client->send(same);
    }
    runFramesUntilDelivered(3);
    ASSERT_EQ(3u, m_receiver->deliveries.size());
    for (const Delivery& delivery : m_receiver->deliveries)
        EXPECT_EQ("GET|" + delivery.tag + "|", delivery.body);
}

TEST_F(HttpClientTest, FirstUseAndSendFromAWorkerThreadDeliverOnTheMainThread)
{
    LoopbackHttpServer server(echoServer());
    ASSERT_TRUE(server.isListening());
    // Destroying the client makes the worker's getInstance its first use, creating it on a
    // non-main thread.
    KSHttpClient::destroyInstance();
    std::string url = server.url("/");
    Receiver* receiver = m_receiver;
    std::thread worker([url, receiver] {
        // Pools are main-thread only: made with new, released after send.
        auto* fromWorker = new KSHttpRequest();
        fromWorker->setTag("worker");
        fromWorker->setUrl(url.c_str());
        fromWorker->setRequestType(KSHttpRequest::kHttpGet);
        fromWorker->setResponseCallback(receiver, callfuncND_selector(Receiver::onResponse));
        KSHttpClient::getInstance()->send(fromWorker);
        fromWorker->release();
    });
    worker.join();
    // The old pointer died with destroyInstance, and drainTimerPaused reads m_client, so it is
    // refreshed here.
    m_client = KSHttpClient::getInstance();
    runFramesUntilDelivered(1);
    ASSERT_EQ(1u, m_receiver->deliveries.size());
    EXPECT_TRUE(m_receiver->deliveries[0].succeeded);
    EXPECT_EQ(std::this_thread::get_id(), m_receiver->deliveries[0].thread);
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_TRUE(drainTimerPaused());
}

TEST_F(HttpClientTest, ShutdownAbortsTransfersAndEndsEveryThread)
{
    {
        LoopbackHttpServer server([](const LoopbackHttpServer::Request&) {
            Reply reply;
            reply.action = Reply::Action::Stall;
            return reply;
        });
        ASSERT_TRUE(server.isListening());
        // With a 60-second read timeout, only shutdown can end the stalled transfers within 3
        // seconds.
        m_client->setTimeoutForRead(60);
        m_client->send(request("stalled", server.url("/")));
        m_client->send(request("stalled too", server.url("/")));
        // Both requests must be in flight, so destroyInstance has running transfers to abort.
        ASSERT_TRUE(server.waitForRequests(2)) << "the stalled requests never reached the server";
        auto began = std::chrono::steady_clock::now();
        KSHttpClient::destroyInstance();
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3));
    }
    // Back at the SetUp baseline: the client left no threads behind.
    EXPECT_EQ(m_baselineThreads, threadCount());
    frame();
    // Aborted transfers deliver nothing, and the receiver's retain count returns to 1.
    EXPECT_TRUE(m_receiver->deliveries.empty());
    EXPECT_EQ(1u, m_receiver->retainCount());
}

// At the game's end a late answer may still reach the client on a network
// worker: the director is gone then, and a new one made there would take the
// worker for the main thread.
TEST_F(HttpClientTest, AWorkerReachingTheClientAfterTheDirectorsEndMakesNoDirector)
{
    Receiver* receiver = m_receiver;
    // Each case runs on a worker after the director has ended: a send through the existing client,
    // or the worker being the first to create the client.
    const struct {
        const char* name;
        bool clientFirstMadeThere;
        std::function<void()> onWorker;
    } cases[] = {
        {"a send", false,
         [receiver] {
             auto* late = new KSHttpRequest();
             late->setUrl("http://late/");
             late->setResponseCallback(receiver, callfuncND_selector(Receiver::onResponse));
             KSHttpClient::getInstance()->send(late);
             late->release();
         }},
        {"the client's first use", true, [] { KSHttpClient::getInstance(); }},
    };
    // InlineEngine makes the late send finish on the worker itself.
    m_client->setTransferEngineFactory([] { return std::make_shared<InlineEngine>(kKSHttpStartOk); });
    // Ended before the cases so no director exists when the worker touches the client.
    endDirector();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.clientFirstMadeThere)
            KSHttpClient::destroyInstance();
        std::thread worker(c.onWorker);
        worker.join();
        EXPECT_FALSE(KSDirector::exists());
        EXPECT_TRUE(KSMainThread::isCurrent()) << "the worker became the main thread";
        // Ends any director that was made anyway, so later checks and tests start without one.
        if (KSDirector::exists()) {
            KSDirector* made = KSDirector::sharedDirector();
            made->end();
            made->mainLoop();
        }
    }
    EXPECT_TRUE(m_receiver->deliveries.empty());
}
