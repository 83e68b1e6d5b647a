/*
 * Tests a verifier that caches another verifier's answers per uid and token for a set time, read
 * from a clock the test moves by hand. It also checks that "unavailable" is never cached, and that
 * checks beyond a limit on concurrent ones are answered Unavailable at once. StalledNetwork blocks
 * every check until released, so a test can fill each slot and then try one more.
 */
#include "CachingTokenVerifier.h"
#include "FakeTokenVerifier.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

namespace {

using Result = TokenVerifier::Result;
using std::chrono::seconds;

// A network that holds every check until released.
class StalledNetwork : public TokenVerifier {
public:
    // Counts itself as waiting, wakes waitForChecks, then blocks until release(). Every check it
    // answers is Verified.
    Result verify(const std::string&, const std::string&) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
        return Result::Verified;
    }
    void waitForChecks(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Gives up after ten seconds without saying so; the checks that follow then show what went
        // wrong.
        m_changed.wait_for(lock, seconds(10), [&] { return m_waiting >= count; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_waiting = 0;
    bool m_released = false;
};

TEST(CachingTokenVerifierTest, AnswersAreKeptBrieflyPerUidAndToken)
{
    auto network = std::make_shared<FakeTokenVerifier>();
    network->grant("111", "tok");
    std::chrono::steady_clock::time_point now{};
    // The clock returns now, so each step below moves time by hand.
    CachingTokenVerifier verifier(network, 4, seconds(60), [&] { return now; });

    // At t = 30 the answer from t = 0 is reused. The last step reaches t = 61, more than 60 s
    // after that answer was stored, so the network is asked again and the call count becomes 4.
    const struct {
        const char* uid;
        const char* token;
        int advance;
        Result expected;
        int networkCalls;  // after the check
    } steps[] = {
        {"111", "tok", 0, Result::Verified, 1},
        {"111", "tok", 30, Result::Verified, 1},   // kept
        {"222", "tok", 0, Result::Refused, 2},     // another uid is another check
        {"222", "tok", 0, Result::Refused, 2},     // refusals are kept too
        {"111", "other", 0, Result::Refused, 3},
        {"111", "tok", 31, Result::Verified, 4},   // older than 60 s: asked again
    };
    for (const auto& step : steps) {
        now += seconds(step.advance);
        EXPECT_EQ(verifier.verify(step.uid, step.token), step.expected) << step.uid << ' ' << step.token;
        EXPECT_EQ(network->calls(), step.networkCalls) << step.uid << ' ' << step.token;
    }

    // "No answer" is never kept: the next login asks again.
    network->setUnavailable(true);
    EXPECT_EQ(verifier.verify("333", "x"), Result::Unavailable);
    network->setUnavailable(false);
    network->grant("333", "x");
    EXPECT_EQ(verifier.verify("333", "x"), Result::Verified);
}

TEST(CachingTokenVerifierTest, ChecksBeyondTheLimitAreAnsweredAtOnce)
{
    auto network = std::make_shared<StalledNetwork>();
    // At most two checks at once.
    CachingTokenVerifier verifier(network, 2);
    auto first = std::async(std::launch::async, [&] { return verifier.verify("1", "a"); });
    auto second = std::async(std::launch::async, [&] { return verifier.verify("2", "b"); });
    // Both slots are taken only once both checks are inside the network.
    network->waitForChecks(2);

    // With both slots busy, the check must return Unavailable without waiting; if it blocked, this
    // test would hang.
    EXPECT_EQ(verifier.verify("3", "c"), Result::Unavailable);

    network->release();
    EXPECT_EQ(first.get(), Result::Verified);
    EXPECT_EQ(second.get(), Result::Verified);
    // A StalledNetwork verifies every check, and the earlier Unavailable was not cached.
    EXPECT_EQ(verifier.verify("3", "c"), Result::Verified);  // a slot is free again
}

}  // namespace
