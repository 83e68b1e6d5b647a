#include "weibo/MicroblogClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace kestrel::extension;

// A transfer engine whose queue is always full.
class RefusingEngine : public KSHttpTransferEngine {
public:
    bool init() override { return true; }
    void registerCallbacks(const KSHttpTransferCallbacks&) override {}
    void unregisterCallbacks() override {}
    int startRequest(uint32_t&, const char*, const char*, size_t, int) override { return kKSHttpStartRefused; }
    bool setOption(uint32_t, int, const char*, long) override { return false; }
    void shutdown() override {}
};

// A refused request reaches the failed delegate on the requesting thread. The
// delegate's owner may wait there for another thread that uses the client (the
// game's login does); the client must hold no lock of its own meanwhile.
TEST(MicroblogClientTest, ARefusedRequestIsReportedWithTheClientFree)
{
    MicroblogClient client([] { return std::make_shared<RefusingEngine>(); });
    ASSERT_TRUE(client.startup());
    client.setApiBase("http://127.0.0.1:9");
    client.setAccessToken("t1");
    std::vector<std::thread> others;
    int failures = 0;
    bool otherThreadGotThrough = true;
    client.setDelegates({},
                        [&](int, int errorCode, int, const MicroblogAnswer&) {
                            ++failures;
                            EXPECT_EQ(errorCode, -1);
                            auto done = std::make_shared<std::promise<void>>();
                            std::future<void> through = done->get_future();
                            others.emplace_back([&client, done] {
                                client.setAccessToken("t2");
                                done->set_value();
                            });
                            otherThreadGotThrough &=
                                through.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
                        },
                        {});
    client.requestUserShow("1002");
    client.requestBilateralIds("1002");
    client.requestAccessToken("code", "http://game.test/callback");
    // A thread still blocked finishes once the request returned.
    for (std::thread& other : others)
        other.join();
    EXPECT_EQ(failures, 3);
    EXPECT_TRUE(otherThreadGotThrough);
    client.clearDelegates();
}

} // namespace
