/*
 * Answers token checks from a map of token to owner uid, or with Unavailable when told to. All
 * state sits under one mutex. While checks are held, each verify() counts itself in m_held and
 * waits on the shared condition until releaseChecks(), so awaitHeldChecks() can see how many are
 * parked.
 */
#include "FakeTokenVerifier.h"

#include <chrono>

void FakeTokenVerifier::grant(const std::string& uid, const std::string& accessToken)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ownerByToken[accessToken] = uid;
}

void FakeTokenVerifier::setUnavailable(bool unavailable)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_unavailable = unavailable;
}

int FakeTokenVerifier::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

void FakeTokenVerifier::holdChecks()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holding = true;
}

void FakeTokenVerifier::releaseChecks()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holding = false;
    m_changed.notify_all();
}

bool FakeTokenVerifier::awaitHeldChecks(int count)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_held >= count; });
}

TokenVerifier::Result FakeTokenVerifier::verify(const std::string& uid,
                                                const std::string& accessToken)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counted before any hold, so calls() includes checks still waiting.
    ++m_calls;
    if (m_holding) {
        ++m_held;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_holding; });
        --m_held;
    }
    if (m_unavailable)
        return Result::Unavailable;
    const auto owner = m_ownerByToken.find(accessToken);
    // Verified only when the token is known and was granted to this very uid. A token granted to
    // another uid is Refused.
    return owner != m_ownerByToken.end() && owner->second == uid ? Result::Verified
                                                                 : Result::Refused;
}
