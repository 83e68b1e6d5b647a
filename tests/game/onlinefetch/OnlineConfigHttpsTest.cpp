// The online values fetched over https: the server's certificate is made by
// the test and trusted only through the fetch's CA setting.
#include "NetworkFrames.h"
#include "SelfSignedCertificate.h"

#include "platform/BridgeFunctions.h"
#include "platform/FilePlatformSettings.h"
#include "platform/LocalAnalyticsService.h"
#include "platform/OnlineConfig.h"
#include "platform/OnlineConfigFetch.h"
#include "platform/PlatformQueue.h"
#include "platform/PlatformSettings.h"

#include "KsTempDir.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace {

class OnlineConfigHttpsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_certificate.valid());
        m_server = std::make_unique<httplib::SSLServer>(m_certificate.certificatePath().c_str(),
                                                        m_certificate.privateKeyPath().c_str());
        ASSERT_TRUE(m_server->is_valid());
        m_server->Get("/online.json", [this](const httplib::Request&, httplib::Response& response) {
            ++m_requests;
            response.set_content(R"({"RouletteOpen": ")" + std::to_string(m_value.load()) +
                                     R"(", "IAPPrices": {"_CN": {"IAP201": 6}}})",
                                 "application/json");
        });
        m_port = m_server->bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_port, 0);
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
    }
    void TearDown() override
    {
        if (m_server)
            m_server->stop();
        if (m_thread.joinable())
            m_thread.join();
        PlatformSettings::setShared(nullptr);
        OnlineConfig::purge();
        PlatformQueue::purge();
    }

    std::string url() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/online.json"; }
    // A fetch that trusts the certificate file.
    void fetchTrusting(const std::string& caFile)
    {
        m_settings = std::make_unique<FilePlatformSettings>(R"({"analytics": {"onlineConfigUrl": ")" + url() +
                                                            R"(", "caFile": ")" + caFile + R"("}})");
        PlatformSettings::setShared(m_settings.get());
        m_service.updateOnlineConfig();
        PlatformQueue::shared()->pump();
    }
    // Frames until the online value reads so; false when it never does.
    bool valueArrives(int expected)
    {
        return m_frames.runUntil([&] {
            PlatformQueue::shared()->pump();
            return getOnlineConfigInt("RouletteOpen") == expected;
        });
    }

    NetworkFrames m_frames;
    KsTempDir m_keys;
    SelfSignedCertificate m_certificate{m_keys.path()};
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<int> m_requests{0};
    std::atomic<int> m_value{7};
    std::unique_ptr<FilePlatformSettings> m_settings;
    LocalAnalyticsService m_service;
};

TEST_F(OnlineConfigHttpsTest, ValuesArriveFromAServerTrustedThroughTheCaSetting)
{
    EXPECT_EQ(getOnlineConfigInt("RouletteOpen"), 0);
    fetchTrusting(m_certificate.certificatePath());
    ASSERT_TRUE(valueArrives(7));
    std::string prices;
    ASSERT_TRUE(m_service.onlineValue("IAPPrices", prices));
    EXPECT_NE(prices.find("IAP201"), std::string::npos);
    EXPECT_EQ(m_requests, 1);
}

TEST_F(OnlineConfigHttpsTest, AServerTheSettingDoesNotTrustGetsNoRequest)
{
    KsTempDir otherKeys;
    const SelfSignedCertificate stranger(otherKeys.path());
    ASSERT_TRUE(stranger.valid());
    fetchTrusting(stranger.certificatePath());
    // A trusted fetch started after it is the sign it ended.
    m_value = 9;
    fetchTrusting(m_certificate.certificatePath());
    ASSERT_TRUE(valueArrives(9));
    EXPECT_EQ(m_requests, 1);
}

} // namespace
