// The online values fetched over https: the server's certificate is made by
// the test and trusted only through the fetch's CA setting, or through a
// certificate folder of the test's own mounted over the system's.
#include "KsChildProcess.h"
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

#include <curl/curl.h>
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Set in the copy of the test program that runs inside its own user and
// mount namespace, where a folder of the test's stands in for libcurl's
// built-in certificate folder.
constexpr const char* kInsideVariable = "VANTOREL_TEST_OWN_SYSTEM_CERTIFICATES";
// Marks that folder, so nothing is ever written into the real one.
constexpr const char* kMarker = "vantorel-test-certificates";

// libcurl's built-in trust: its certificate folder and bundle ("" for none).
struct BuiltInTrust {
    std::string folder;
    std::string bundle;
};

BuiltInTrust builtInTrust()
{
    BuiltInTrust trust;
    CURL* easy = curl_easy_init();
    char* folder = nullptr;
    char* bundle = nullptr;
    if (easy && curl_easy_getinfo(easy, CURLINFO_CAPATH, &folder) == CURLE_OK && folder)
        trust.folder = folder;
    if (easy && curl_easy_getinfo(easy, CURLINFO_CAINFO, &bundle) == CURLE_OK && bundle)
        trust.bundle = bundle;
    curl_easy_cleanup(easy);
    return trust;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The name a certificate folder files the certificate under ("<hash>.0").
std::string hashedName(const std::string& certificatePath)
{
    FILE* file = std::fopen(certificatePath.c_str(), "r");
    if (!file)
        return std::string();
    X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    if (!certificate)
        return std::string();
    char name[16];
    std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(certificate));
    X509_free(certificate);
    return name;
}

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
        m_server->Get("/moved.json", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(m_locationMutex);
            response.set_redirect(m_location);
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

    std::string url(const std::string& path = "/online.json") const
    {
        return "https://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // A fetch that trusts the certificate file ("": the system's certificates).
    void fetchTrusting(const std::string& caFile, const std::string& address = std::string())
    {
        m_settings = std::make_unique<FilePlatformSettings>(R"({"analytics": {"onlineConfigUrl": ")" +
                                                            (address.empty() ? url() : address) +
                                                            R"(", "caFile": ")" + caFile + R"("}})");
        PlatformSettings::setShared(m_settings.get());
        m_service.updateOnlineConfig();
        PlatformQueue::shared()->pump();
    }
    void redirectTo(const std::string& location)
    {
        std::lock_guard<std::mutex> lock(m_locationMutex);
        m_location = location;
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
    std::mutex m_locationMutex;
    std::string m_location;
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

// A redirect is followed within https only: the answer of a plain http
// address could be anybody's.
TEST_F(OnlineConfigHttpsTest, ARedirectIsFollowedOnlyWithinHttps)
{
    redirectTo(url());
    fetchTrusting(m_certificate.certificatePath(), url("/moved.json"));
    ASSERT_TRUE(valueArrives(7));

    httplib::Server plain;
    std::atomic<int> plainRequests{0};
    plain.Get("/online.json", [&](const httplib::Request&, httplib::Response& response) {
        ++plainRequests;
        response.set_content(R"({"RouletteOpen": "5"})", "application/json");
    });
    const int plainPort = plain.bind_to_any_port("127.0.0.1");
    ASSERT_GT(plainPort, 0);
    std::thread plainThread([&] { plain.listen_after_bind(); });
    redirectTo("http://127.0.0.1:" + std::to_string(plainPort) + "/online.json");
    fetchTrusting(m_certificate.certificatePath(), url("/moved.json"));
    m_value = 9;
    fetchTrusting(m_certificate.certificatePath());
    const bool arrived = valueArrives(9);
    plain.stop();
    plainThread.join();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(plainRequests, 0);
    EXPECT_EQ(m_requests, 2);
}

// The CA file is trusted in place of the system's certificates, not beside
// them. The test runs again in a user and mount namespace where a folder of
// its own, holding the server's certificate, is mounted over libcurl's
// built-in certificate folder: there the system trusts the server.
TEST_F(OnlineConfigHttpsTest, TheCaFileReplacesTheSystemsCertificates)
{
    const BuiltInTrust system = builtInTrust();
    if (system.folder.empty() || !fs::is_directory(system.folder))
        GTEST_SKIP() << "libcurl has no certificate folder";
    if (std::getenv(kInsideVariable)) {
        ASSERT_TRUE(fs::exists(system.folder + "/" + kMarker)) << "not inside the test's own namespace";
        const std::string certificate = readText(m_certificate.certificatePath());
        std::ofstream(system.folder + "/" + hashedName(m_certificate.certificatePath())) << certificate;
        if (fs::path(system.bundle).parent_path() == fs::path(system.folder))
            std::ofstream(system.bundle) << certificate;
        fetchTrusting("");
        ASSERT_TRUE(valueArrives(7)) << "the system does not trust the server";

        KsTempDir otherKeys;
        const SelfSignedCertificate stranger(otherKeys.path(), "stranger");
        ASSERT_TRUE(stranger.valid());
        fetchTrusting(stranger.certificatePath());
        m_value = 9;
        fetchTrusting(m_certificate.certificatePath());
        ASSERT_TRUE(valueArrives(9));
        EXPECT_EQ(m_requests, 2) << "a server only the system trusts was asked";
        return;
    }

    KsChildProcess probe("/bin/sh", {"-c", "unshare --user --map-root-user --mount true >/dev/null 2>&1"});
    if (probe.wait() != 0)
        GTEST_SKIP() << "no user and mount namespaces here";
    KsTempDir certificates;
    std::ofstream(certificates.file(kMarker)) << "";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string script =
        std::string("exec env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_OUTPUT ") + kInsideVariable +
        "=1 unshare --user --map-root-user --mount "
        "sh -c 'mount --bind \"$1\" \"$2\" && exec \"$3\" --gtest_filter=\"$4\"' sh \"$@\" 2>&1";
    KsChildProcess inside("/bin/sh", {"-c", script, "sh", certificates.path(), system.folder,
                                      fs::read_symlink("/proc/self/exe").string(),
                                      std::string(test->test_suite_name()) + "." + test->name()});
    const std::string output = inside.readRest();
    EXPECT_EQ(inside.wait(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}

} // namespace
