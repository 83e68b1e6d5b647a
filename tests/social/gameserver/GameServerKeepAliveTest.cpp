#include "FakeTokenVerifier.h"
#include "GameServer.h"
#include "HangGuard.h"
#include "KsTempDir.h"
#include "SelfSignedCertificate.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Every answer leaves at once, over either transport: a request after the
// first on a kept-alive connection does not wait for the client to
// acknowledge part of the answer before it (a delayed acknowledgement costs
// 40 ms or more).
TEST(GameServerKeepAliveTest, LaterRequestsOnAKeptAliveConnectionAreAnsweredAtOnce)
{
    HangGuard guard(120s, "requests on a kept-alive connection");
    KsTempDir folder;
    const SelfSignedCertificate certificate(folder.path());
    ASSERT_TRUE(certificate.valid());
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        std::optional<TlsFiles> files;
        if (tls)
            files = TlsFiles{certificate.certificatePath(), certificate.privateKeyPath()};
        GameServer server(folder.file(tls ? "tls.db" : "plain.db"), 60, std::make_shared<FakeTokenVerifier>(), files);
        ASSERT_TRUE(server.start("127.0.0.1", 0));
        httplib::Client client((tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(server.port()));
        client.enable_server_certificate_verification(false);
        client.set_keep_alive(true);

        constexpr int kRequests = 10;
        std::vector<double> laterMilliseconds;
        std::string keepAlive;
        for (int i = 0; i < kRequests; ++i) {
            const auto sent = std::chrono::steady_clock::now();
            const auto reply = client.Get("/v1/do.php?ac=getfuidsstatus&token=00&t=" + std::to_string(i));
            ASSERT_TRUE(reply) << "request " << i << ": " << httplib::to_string(reply.error());
            if (i > 0)
                laterMilliseconds.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
            keepAlive = reply->get_header_value("Keep-Alive");
        }
        // All went on one connection: the server counts down its requests left.
        EXPECT_NE(keepAlive.find("max=" + std::to_string(ServerLimits().requestsPerConnection - kRequests)),
                  std::string::npos)
            << keepAlive;
        // The wait for an acknowledgement is a floor under every later
        // request, and a busy machine only adds to it: even the quickest of
        // them would show it.
        EXPECT_LT(*std::min_element(laterMilliseconds.begin(), laterMilliseconds.end()), 30.0);
    }
}

}  // namespace
