#include "FakeTokenVerifier.h"
#include "GameServer.h"
#include "HangGuard.h"
#include "KsTempDir.h"
#include "LoopbackConnection.h"
#include "SelfSignedCertificate.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

TEST(GameServerTlsTest, ServesHttpsWithTheGivenCertificate)
{
    KsTempDir folder;
    const SelfSignedCertificate certificate(folder.path());
    ASSERT_TRUE(certificate.valid());
    GameServer server(folder.file("game.db"), 60, std::make_shared<FakeTokenVerifier>(),
                      TlsFiles{certificate.certificatePath(), certificate.privateKeyPath()});
    ASSERT_TRUE(server.start("127.0.0.1", 0));

    httplib::SSLClient secure("127.0.0.1", server.port());
    secure.set_ca_cert_path(certificate.certificatePath().c_str());
    secure.enable_server_certificate_verification(true);
    const auto reply = secure.Get("/v1/do.php?ac=getfuidsstatus&token=00&t=1");
    ASSERT_TRUE(reply) << httplib::to_string(reply.error());
    EXPECT_EQ(reply->body, R"({"error_code":2})");

    KsTempDir otherFolder;
    const SelfSignedCertificate stranger(otherFolder.path());
    httplib::SSLClient doubting("127.0.0.1", server.port());
    doubting.set_ca_cert_path(stranger.certificatePath().c_str());
    doubting.enable_server_certificate_verification(true);
    EXPECT_FALSE(doubting.Get("/v1/do.php?ac=getfuidsstatus&token=00&t=1"));

    httplib::Client plain("127.0.0.1", server.port());
    plain.set_read_timeout(2);
    const auto refused = plain.Get("/v1/do.php?ac=getfuidsstatus&token=00&t=1");
    EXPECT_FALSE(refused && refused->body == R"({"error_code":2})");
}

// A TLS client is served among connections that never start their
// handshake: a silent connection makes way for others once its first-request
// yield has passed, in the handshake as after it, and a client's yield starts
// when its handshake ends, however long it waited for a thread.
TEST(GameServerTlsTest, ClientsBehindSilentConnectionsAreAnswered)
{
    HangGuard guard(240s, "TLS requests behind silent connections");
    struct Case {
        const char* what;
        size_t workers;
        size_t silentBefore;
        size_t silentAfter;
        int addresses;
    };
    const Case cases[] = {
        {"two workers, silent connections before and after", 2, 2, 4, 1},
        {"a flood from four addresses", 8, 64, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KsTempDir folder;
        const SelfSignedCertificate certificate(folder.path());
        ASSERT_TRUE(certificate.valid());
        GameServer server(folder.file("game.db"), 60, std::make_shared<FakeTokenVerifier>(),
                          TlsFiles{certificate.certificatePath(), certificate.privateKeyPath()});
        ServerLimits limits;
        limits.workers = c.workers;
        limits.requestDeadline = std::chrono::hours(1);
        server.setLimits(limits);
        ASSERT_TRUE(server.start("127.0.0.1", 0));

        std::vector<LoopbackConnection> silent;
        const auto addSilent = [&](size_t count) {
            for (size_t i = 0; i < count; ++i) {
                silent.emplace_back(server.port(), false, "127.0.0." + std::to_string(2 + i % c.addresses));
                ASSERT_TRUE(silent.back().connected());
            }
        };
        addSilent(c.silentBefore);
        httplib::SSLClient secure("127.0.0.1", server.port());
        secure.set_ca_cert_path(certificate.certificatePath().c_str());
        secure.enable_server_certificate_verification(true);
        secure.set_connection_timeout(60);
        secure.set_read_timeout(60);
        // The later silent connections come once the client's is accepted.
        std::thread after([&] {
            if (c.silentAfter == 0)
                return;
            for (int wait = 0; wait < 60000 && server.placesTaken("127.0.0.1") == 0; ++wait)
                std::this_thread::sleep_for(1ms);
            addSilent(c.silentAfter);
        });
        const auto reply = secure.Get("/v1/do.php?ac=getfuidsstatus&token=00&t=1");
        after.join();
        EXPECT_TRUE(reply) << "not answered: " << httplib::to_string(reply.error());
        EXPECT_EQ(reply ? reply->body : "", R"({"error_code":2})");
        server.stop();
    }
}

TEST(GameServerTlsTest, MissingKeyFilesStopTheStart)
{
    KsTempDir folder;
    EXPECT_THROW(GameServer(folder.file("game.db"), 60, std::make_shared<FakeTokenVerifier>(),
                            TlsFiles{folder.file("cert.pem"), folder.file("key.pem")}),
                 std::runtime_error);
}

}  // namespace
