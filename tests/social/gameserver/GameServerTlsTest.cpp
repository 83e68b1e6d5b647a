#include "FakeTokenVerifier.h"
#include "GameServer.h"
#include "KsTempDir.h"
#include "SelfSignedCertificate.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <stdexcept>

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

TEST(GameServerTlsTest, MissingKeyFilesStopTheStart)
{
    KsTempDir folder;
    EXPECT_THROW(GameServer(folder.file("game.db"), 60, std::make_shared<FakeTokenVerifier>(),
                            TlsFiles{folder.file("cert.pem"), folder.file("key.pem")}),
                 std::runtime_error);
}

}  // namespace
