#include "FakeTokenVerifier.h"
#include "GameServer.h"
#include "GuardedHttpServer.h"
#include "HangGuard.h"
#include "KsTempDir.h"
#include "ListenerThread.h"
#include "LoopbackConnection.h"
#include "SelfSignedCertificate.h"
#include "TlsLoopbackClient.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A game server serving TLS on 127.0.0.1 by the given limits, with a fresh
// certificate and database; started() tells whether it listens.
struct SecureServer {
    explicit SecureServer(const ServerLimits& limits)
    {
        server.setLimits(limits);
        started = certificate.valid() && server.start("127.0.0.1", 0);
    }

    KsTempDir folder;
    SelfSignedCertificate certificate{folder.path()};
    GameServer server{folder.file("game.db"), 60, std::make_shared<FakeTokenVerifier>(),
                      TlsFiles{certificate.certificatePath(), certificate.privateKeyPath()}};
    bool started = false;
};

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

// A TLS client is served among connections that say nothing: a silent
// connection makes way for others once its first-request yield has passed
// in the handshake, or a short grace after a handshake it completed; and a
// client's yield starts when its handshake ends, however long it waited for
// a thread.
TEST(GameServerTlsTest, ClientsBehindSilentConnectionsAreAnswered)
{
    HangGuard guard(240s, "TLS requests behind silent connections");
    struct Case {
        const char* what;
        size_t workers;
        size_t silentBefore;
        size_t silentAfter;
        int addresses;
        bool handshaken;  // the silent connections complete their handshake
        int silentUpTo;   // the newest version they offer
        std::chrono::milliseconds within;
    };
    const Case cases[] = {
        {"two workers, silent connections before and after", 2, 2, 4, 1, false, TLS1_3_VERSION, 60s},
        {"a flood from four addresses", 8, 64, 0, 4, false, TLS1_3_VERSION, 60s},
        {"two workers, eight connections silent after their handshake", 2, 8, 0, 4, true, TLS1_3_VERSION, 1500ms},
        // On a fast link the server's flight is answered at once: the
        // request, a round trip away, would have come by the short grace.
        {"two workers, eight connections silent after a full TLS 1.2 handshake", 2, 8, 0, 4, true, TLS1_2_VERSION,
         1500ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServerLimits limits;
        limits.workers = c.workers;
        limits.requestDeadline = std::chrono::hours(1);
        SecureServer secureServer(limits);
        ASSERT_TRUE(secureServer.started);
        GameServer& server = secureServer.server;

        std::vector<LoopbackConnection> silent;
        std::deque<TlsLoopbackClient> handshaken;
        std::vector<std::thread> handshakes;
        const auto addSilent = [&](size_t count) {
            for (size_t i = 0; i < count; ++i) {
                const std::string from = "127.0.0." + std::to_string(2 + i % c.addresses);
                if (c.handshaken) {
                    handshaken.emplace_back(server.port(), from);
                    ASSERT_TRUE(handshaken.back().connected());
                    handshaken.back().offerUpTo(c.silentUpTo);
                    handshakes.emplace_back([&client = handshaken.back()] { client.handshake(); });
                } else {
                    silent.emplace_back(server.port(), false, from);
                    ASSERT_TRUE(silent.back().connected());
                }
            }
        };
        // Joined before the connections close, whatever way the case ends.
        const struct Join {
            std::vector<std::thread>& threads;
            ~Join()
            {
                for (std::thread& thread : threads)
                    thread.join();
            }
        } join{handshakes};
        addSilent(c.silentBefore);
        httplib::SSLClient secure("127.0.0.1", server.port());
        secure.set_ca_cert_path(secureServer.certificate.certificatePath().c_str());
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
        const auto sent = std::chrono::steady_clock::now();
        const auto reply = secure.Get("/v1/do.php?ac=getfuidsstatus&token=00&t=1");
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
        after.join();
        EXPECT_TRUE(reply) << "not answered: " << httplib::to_string(reply.error());
        EXPECT_EQ(reply ? reply->body : "", R"({"error_code":2})");
        EXPECT_LT(waited.count(), c.within.count()) << "milliseconds until the answer";
        server.stop();
    }
}

// A client's first request may come as long after its handshake's end as an
// idle connection waits, however late the handshake itself ended.
TEST(GameServerTlsTest, AClientThatPausesAfterALateHandshakeIsAnswered)
{
    HangGuard guard(60s, "a TLS client pausing after its handshake");
    ServerLimits limits;
    limits.idleTimeout = 1500ms;
    SecureServer secure(limits);
    ASSERT_TRUE(secure.started);

    // Together the pauses outlast the idle timeout; each alone does not.
    TlsLoopbackClient client(secure.server.port());
    ASSERT_TRUE(client.connected());
    std::this_thread::sleep_for(1000ms);
    ASSERT_TRUE(client.handshake());
    std::this_thread::sleep_for(800ms);
    ASSERT_TRUE(client.send("GET /v1/do.php?ac=getfuidsstatus&token=00&t=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Connection: close\r\n\r\n"));
    const std::string answer = client.readUntilClosed();
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 ", 0), 0u) << answer;
    EXPECT_NE(answer.find(R"({"error_code":2})"), std::string::npos) << answer;
}

// While others wait for a thread, a client's first request after its
// handshake may come a round trip later where the server sent the
// handshake's last flight (a full TLS 1.2 handshake), as long a round trip
// as the handshake showed, up to the first-request yield; where the client
// sent it (TLS 1.3, a resumed session) the request comes with it, and a
// client silent past the short grace makes way. Here every client is 400 ms
// away, or, holding its flights back as a flooder would, 1.5 s.
TEST(GameServerTlsTest, APauseAfterTheHandshakeIsWaitedForWhereTheServerSpokeLast)
{
    HangGuard guard(120s, "TLS clients pausing after their handshake on a busy server");
    using Ms = std::chrono::milliseconds;
    struct Case {
        const char* what;
        int upTo;
        bool resumed;
        Ms flightDelay;
        // Silent connections come this long after the handshake, and the
        // request this long after the handshake or, for a client that must
        // have made way, after the later of the handshake and the placing.
        Ms placedAfter;
        Ms requestAfter;
        bool afterPlacing;
        bool answered;
    };
    const Case cases[] = {
        {"TLS 1.2, a full handshake", TLS1_2_VERSION, false, 400ms, 0ms, 300ms, false, true},
        {"TLS 1.2, a resumed session", TLS1_2_VERSION, true, 400ms, 0ms, 700ms, true, false},
        {"TLS 1.3", TLS1_3_VERSION, false, 400ms, 0ms, 700ms, true, false},
        // Without the cap the round trip would give 3.1 s.
        {"TLS 1.2, a full handshake whose flights come 1.5 s late: the yield stays at 1 s", TLS1_2_VERSION, false,
         1500ms, 500ms, 2200ms, false, false},
    };
    const std::string request = "GET /v1/do.php?ac=getfuidsstatus&token=00&t=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Connection: close\r\n\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServerLimits limits;
        limits.workers = 2;
        SecureServer secure(limits);
        ASSERT_TRUE(secure.started);
        const int port = secure.server.port();

        TlsLoopbackClient::Session earlier;
        if (c.resumed) {
            TlsLoopbackClient first(port);
            first.offerUpTo(c.upTo);
            ASSERT_TRUE(first.handshake());
            ASSERT_TRUE(first.send(request));
            ASSERT_NE(first.readUntilClosed().find(R"({"error_code":2})"), std::string::npos);
            earlier = first.session();
        }
        TlsLoopbackClient client(port);
        client.offerUpTo(c.upTo);
        client.resume(earlier);
        client.delayFlightsBy(c.flightDelay);
        ASSERT_TRUE(client.handshake());
        const auto handshakeEnded = std::chrono::steady_clock::now();
        EXPECT_EQ(client.version(), c.upTo);
        EXPECT_EQ(client.resumed(), c.resumed);

        // Silent connections keep the other thread for their first second
        // and queue behind it.
        std::this_thread::sleep_until(handshakeEnded + c.placedAfter);
        std::vector<LoopbackConnection> silent;
        for (int i = 0; i < 8; ++i) {
            silent.emplace_back(port, false, "127.0.0.2");
            ASSERT_TRUE(silent.back().connected());
        }
        for (int wait = 0; wait < 10000 && secure.server.placesTaken("127.0.0.2") < silent.size(); ++wait)
            std::this_thread::sleep_for(1ms);
        const auto placed = std::chrono::steady_clock::now();
        std::this_thread::sleep_until((c.afterPlacing ? placed : handshakeEnded) + c.requestAfter);
        client.send(request);
        const std::string answer = client.readUntilClosed();
        EXPECT_EQ(answer.rfind("HTTP/1.1 200 ", 0) == 0, c.answered) << answer;
        secure.server.stop();
    }
}

// A client counts as having spoken once the handshake has taken any of its
// bytes, however late they came: here the first come just as the
// handshake's first step begins, on a server that gives a silent connection
// no time at all.
TEST(GameServerTlsTest, FirstBytesThatComeAsTheHandshakeBeginsCountAsSpoken)
{
    HangGuard guard(60s, "a TLS client whose first bytes come as the handshake begins");
    KsTempDir folder;
    const SelfSignedCertificate certificate(folder.path());
    ASSERT_TRUE(certificate.valid());
    GuardedHttpsServer server(certificate.certificatePath(), certificate.privateKeyPath());
    ServerLimits limits;
    limits.idleTimeout = 1ms;
    limits.requestDeadline = std::chrono::hours(1);
    server.guard().setLimits(limits);

    std::mutex mutex;
    std::condition_variable changed;
    bool stepping = false;
    server.setBeforeHandshakeStep([&](int socket) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stepping)
                return;
            stepping = true;
        }
        changed.notify_all();
        pollfd first{socket, POLLIN, 0};
        ::poll(&first, 1, 10000);
    });
    ListenerThread listener;
    ASSERT_TRUE(listener.start(server, server.guard(), "127.0.0.1", 0,
                               [](const std::string& line) { std::cerr << line << '\n'; }));

    // Over TLS 1.2 the client's handshake ends only once the server's has.
    TlsLoopbackClient client(listener.port());
    ASSERT_TRUE(client.connected());
    client.offerUpTo(TLS1_2_VERSION);
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return stepping; }));
    }
    EXPECT_TRUE(client.handshake()) << "the server dropped the client as silent";
    listener.stop();
}

// The start stops with the reason the system gave.
TEST(GameServerTlsTest, MissingKeyFilesStopTheStart)
{
    KsTempDir folder;
    try {
        GameServer server(folder.file("game.db"), 60, std::make_shared<FakeTokenVerifier>(),
                          TlsFiles{folder.file("cert.pem"), folder.file("key.pem")});
        ADD_FAILURE() << "started without its key files";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "cannot load the TLS certificate or private key: No such file or directory");
    }
}

}  // namespace
