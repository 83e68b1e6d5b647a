/*
 * Wraps a network verifier: verify() looks up a digest of the uid and token among timed answers,
 * else takes one of the bounded check slots, asks the network outside the lock and stores any
 * answer but Unavailable through remember(). The mutex guards the slot count and the map, so slow
 * checks never block cache hits.
 */
#include "CachingTokenVerifier.h"

#include "GameTokens.h"

// A bound of zero or less becomes 1, so at least one check can run.
CachingTokenVerifier::CachingTokenVerifier(std::shared_ptr<TokenVerifier> network, int maxAtOnce,
                                           std::chrono::seconds cacheLife, Clock clock)
    : m_network(std::move(network)),
      m_maxAtOnce(maxAtOnce < 1 ? 1 : maxAtOnce),
      m_cacheLife(cacheLife),
      m_clock(clock ? std::move(clock) : Clock(std::chrono::steady_clock::now))
{
}

TokenVerifier::Result CachingTokenVerifier::verify(const std::string& uid, const std::string& accessToken)
{
    // A line feed cannot occur in a uid, so different pairs never share a key.
    const std::string key = GameTokens::digest(uid + '\n' + accessToken);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_answers.find(key);
        if (found != m_answers.end()) {
            // An expired answer is erased here and the pair is checked afresh.
            if (found->second.until > m_clock())
                return found->second.result;
            m_answers.erase(found);
        }
        // The slot is taken under the same lock as this test, so no more than the bound run at
        // once.
        if (m_checking >= m_maxAtOnce)
            return Result::Unavailable;
        ++m_checking;
    }
    Result result = Result::Unavailable;
    try {
        result = m_network->verify(uid, accessToken);
    } catch (...) {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_checking;
        throw;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_checking;
    if (result != Result::Unavailable)
        remember(key, result);
    return result;
}

void CachingTokenVerifier::remember(const std::string& key, Result result)
{
    const auto now = m_clock();
    // At the bound, expired answers are swept first; if that frees nothing, the whole map is
    // dropped so it never grows past the bound.
    if (m_answers.size() >= kMaxCachedAnswers) {
        for (auto it = m_answers.begin(); it != m_answers.end();)
            it = it->second.until <= now ? m_answers.erase(it) : std::next(it);
        if (m_answers.size() >= kMaxCachedAnswers)
            m_answers.clear();
    }
    m_answers[key] = Answer{result, now + m_cacheLife};
}
