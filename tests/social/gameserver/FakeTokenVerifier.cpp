#include "FakeTokenVerifier.h"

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

TokenVerifier::Result FakeTokenVerifier::verify(const std::string& uid,
                                                const std::string& accessToken)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_calls;
    if (m_unavailable)
        return Result::Unavailable;
    const auto owner = m_ownerByToken.find(accessToken);
    return owner != m_ownerByToken.end() && owner->second == uid ? Result::Verified
                                                                 : Result::Refused;
}
