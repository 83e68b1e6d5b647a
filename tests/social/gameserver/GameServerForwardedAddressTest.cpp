/*
 * Tests that the server counts connections per client address, and takes that address from
 * X-Forwarded-For only when the connecting peer is on the trusted proxy list. Each test restarts
 * the harness with a per-address bound and a trusted list. It then parks logins in the fake
 * verifier's held token check so they keep their places, and checks that one more request for the
 * same address is dropped while other addresses are answered. The address the server settled on is
 * read back from the access log, using the `t` mark that send numbers from one shared counter.
 */
#include "GameServerHarness.h"
#include "LoopbackConnection.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The address the client connects to and, in most requests, also the source the server sees.
constexpr const char* kProxy = "127.0.0.1";
// A second source address, so trust can be granted to one peer and withheld from the other.
constexpr const char* kOtherPeer = "127.0.0.2";

// Players behind the proxy are counted by their forwarded address. Requests
// to the slow route (a login whose token check the test holds) stay under way.
class GameServerForwardedAddressTest : public ::testing::Test {
protected:
    // An ASSERT here returns only from this helper, so a rejected trusted entry skips the restart
    // and the test goes on with a recorded failure.
    void startWith(size_t perAddress, const std::vector<std::string>& trusted)
    {
        ServerLimits limits;
        limits.connectionsPerAddress = perAddress;
        for (const std::string& address : trusted)
            ASSERT_TRUE(limits.trustedProxies.add(address)) << address;
        harness.restartWith(limits);
    }

    // A getfuidsstatus from `peer` carrying these X-Forwarded-For lines; the
    // body, or none when no whole answer came.
    std::optional<std::string> poll(const std::string& peer, const std::vector<std::string>& forwardedFor)
    {
        // Thirty-two zeros is no issued token, so a served request answers {"error_code":2}; only
        // the address handling matters here.
        return send(peer, forwardedFor, "ac=getfuidsstatus&token=" + std::string(32, '0'));
    }

    // Held logins must be released and joined before the threads are destroyed, since destroying a
    // joinable std::thread terminates the program.
    void TearDown() override { releaseHeldLogins(); }

    // A login from `peer` that waits in the token check until released.
    void startHeldLogin(const std::string& peer, const std::string& forwardedFor, const std::string& uid)
    {
        // The hold is set before the thread starts, so the login parks in the check; the grant
        // lets it succeed once released, which the thread expects.
        harness.network().holdChecks();
        harness.network().grant(uid, "net-" + uid);
        m_held.emplace_back([this, peer, forwardedFor, uid] {
            const auto reply = send(peer, {forwardedFor}, "ac=auth&uid=" + uid + "&sina_token=net-" + uid);
            EXPECT_TRUE(reply && reply->find("\"token\"") != std::string::npos) << "held login of " << uid;
        });
    }

    // Called by tests and again by TearDown; the second call finds an empty list and joins
    // nothing.
    void releaseHeldLogins()
    {
        // Release comes before join, since the threads are parked in the check and joining first
        // would wait forever.
        harness.network().releaseChecks();
        for (std::thread& login : m_held)
            login.join();
        m_held.clear();
    }

    // The client address of the access line of the request numbered `mark`.
    std::string loggedAddress(int mark)
    {
        // The trailing space keeps mark 1 from matching a line for mark 12, because "&t=1 " is not
        // in "&t=12 ".
        const std::string tail = "&t=" + std::to_string(mark) + " ";
        // The server logs after answering, so this polls about ten seconds (1000 × 10 ms) before
        // giving up.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            for (const std::string& line : harness.accessLines()) {
                if (line.find(tail) != std::string::npos)
                    return line.substr(0, line.find(' '));
            }
            std::this_thread::sleep_for(10ms);
        }
        return "<no access line>";
    }

    std::optional<std::string> send(const std::string& peer, const std::vector<std::string>& forwardedFor,
                                    const std::string& query)
    {
        // Binding the local side to `peer` makes the server see that source address; each
        // forwarded value becomes its own header line.
        httplib::Client client(kProxy, harness.server().port());
        client.set_interface(peer);
        client.set_read_timeout(10);
        httplib::Headers headers;
        for (const std::string& value : forwardedFor)
            headers.emplace("X-Forwarded-For", value);
        // Held logins take marks 1 and 2 in whichever order their threads get here;
        // awaitHeldChecks makes later requests start from 3.
        const auto result = client.Get(("/v1/do.php?" + query + "&t=" + std::to_string(++m_requests)).c_str(),
                                       headers);
        // No reply and a non-200 status both give nullopt, so callers cannot tell them apart.
        if (!result || result->status != 200)
            return std::nullopt;
        return result->body;
    }

    // Whether a getfuidsstatus from `peer` naming `forwardedFor` is dropped:
    // its connection closes without a byte of an answer.
    bool droppedUnanswered(const std::string& peer, const std::string& forwardedFor)
    {
        // A raw connection from `peer`, so a close with no bytes at all can be told apart from an
        // error answer.
        const LoopbackConnection connection(harness.server().port(), false, peer);
        const std::string request = "GET /v1/do.php?ac=getfuidsstatus&token=" + std::string(32, '0') + "&t=" +
                                    std::to_string(++m_requests) +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Forwarded-For: " + forwardedFor + "\r\n\r\n";
        // True only when the whole request went out and the connection closed unanswered within
        // ten seconds.
        return connection.send(request) && connection.closedUnanswered(10s);
    }

    int lastMark() const { return m_requests; }

    GameServerHarness harness;

private:
    // Atomic because held-login threads and the test thread number requests at the same time.
    std::atomic<int> m_requests{0};
    std::vector<std::thread> m_held;
};

TEST_F(GameServerForwardedAddressTest, ThroughATrustedProxyEachForwardedAddressHasItsOwnBound)
{
    startWith(2, {kProxy});
    startHeldLogin(kProxy, "198.51.100.7", "101");
    startHeldLogin(kProxy, "10.0.0.1, 198.51.100.7", "102");
    ASSERT_TRUE(harness.network().awaitHeldChecks(2));

    // The third request from that player is dropped; the proxy's other
    // players, and the proxy itself, are answered.
    EXPECT_TRUE(droppedUnanswered(kProxy, "198.51.100.7"));
    // Each of these addresses, IPv6 included, has its own empty bound, and the logged address is
    // the forwarded one.
    for (const char* other : {"198.51.100.8", "2001:db8::8", "198.51.100.9"}) {
        const auto reply = poll(kProxy, {other});
        ASSERT_TRUE(reply) << other;
        EXPECT_EQ(*reply, R"({"error_code":2})");
        EXPECT_EQ(loggedAddress(lastMark()), other);
    }
    // With no header, the request counts as the proxy itself.
    EXPECT_TRUE(poll(kProxy, {}));
    EXPECT_EQ(loggedAddress(lastMark()), kProxy);

    releaseHeldLogins();
    // The logins' access lines appear only once they have answered, which is after the release.
    EXPECT_EQ(loggedAddress(1), "198.51.100.7");
    EXPECT_EQ(loggedAddress(2), "198.51.100.7");
    // Their places are free again.
    EXPECT_TRUE(poll(kProxy, {"198.51.100.7"}));
}

TEST_F(GameServerForwardedAddressTest, AHeaderFromAPeerThatIsNotTrustedIsIgnored)
{
    startWith(2, {kOtherPeer});
    startHeldLogin(kProxy, "198.51.100.7", "101");
    startHeldLogin(kProxy, "198.51.100.8", "102");
    ASSERT_TRUE(harness.network().awaitHeldChecks(2));

    // Every header from 127.0.0.1 names it, however the addresses vary.
    EXPECT_TRUE(droppedUnanswered(kProxy, "198.51.100.9"));
    const auto trusted = poll(kOtherPeer, {"198.51.100.9"});
    EXPECT_TRUE(trusted);
    EXPECT_EQ(loggedAddress(lastMark()), "198.51.100.9");

    releaseHeldLogins();
    EXPECT_EQ(loggedAddress(1), kProxy);
    EXPECT_EQ(loggedAddress(2), kProxy);
}

TEST_F(GameServerForwardedAddressTest, ForwardedHeadersAndTheAddressTheyName)
{
    // A bound of 32 keeps the cases from hitting the limit. The last entry is used after trimming
    // spaces and tabs, repeated header lines are joined in order, and IPv6 is shown in lower-case
    // short form.
    startWith(32, {kProxy});
    const std::string longList(4000, '1');
    const struct {
        std::vector<std::string> lines;
        std::string logged;
    } cases[] = {
        {{"198.51.100.7"}, "198.51.100.7"},
        {{" 203.0.113.1 ,198.51.100.7\t"}, "198.51.100.7"},
        {{"198.51.100.7, 10.0.0.1"}, "10.0.0.1"},  // only the proxy's own entry counts
        {{"10.0.0.1", "198.51.100.7"}, "198.51.100.7"},
        {{"2001:DB8:0:0::1"}, "2001:db8::1"},
        {{"::ffff:198.51.100.7"}, "198.51.100.7"},
        // Malformed: the proxy's own address.
        {{""}, kProxy},
        {{"unknown"}, kProxy},
        {{"198.51.100.7:4711"}, kProxy},
        {{"[2001:db8::1]"}, kProxy},
        {{"198.51.100.7,"}, kProxy},
        {{"999.1.1.1"}, kProxy},
        {{"198.51.100.7 x"}, kProxy},
        {{"198.51.100.7<script>"}, kProxy},
        {{"fe80::1%eth0"}, kProxy},
        {{longList}, kProxy},
        {{"198.51.100.7", "garbage"}, kProxy},
    };
    for (const auto& entry : cases) {
        // The label keeps the 4000-character case readable in failure output.
        const std::string what = entry.lines.empty() ? "" : entry.lines.front().substr(0, 40);
        const auto reply = poll(kProxy, entry.lines);
        ASSERT_TRUE(reply) << what;
        EXPECT_EQ(*reply, R"({"error_code":2})") << what;
        EXPECT_EQ(loggedAddress(lastMark()), entry.logged) << what;
    }
}

}  // namespace
