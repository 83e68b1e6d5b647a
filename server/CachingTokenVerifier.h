#pragma once

#include "TokenVerifier.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// Keeps slow token checks from stalling the server: at most `maxAtOnce`
// checks go to the network at a time (a check beyond that is Unavailable at
// once, so the login is answered and retried later), and each answer is kept
// for `cacheLife` per (uid, token), so a repeated login asks the network once.
// Unavailable answers are not kept. The cache holds digests, never tokens.
class CachingTokenVerifier : public TokenVerifier {
public:
    static constexpr int kDefaultMaxAtOnce = 16;
    static constexpr int kDefaultCacheSeconds = 60;
    static constexpr size_t kMaxCachedAnswers = 100000;

    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    CachingTokenVerifier(std::shared_ptr<TokenVerifier> network, int maxAtOnce = kDefaultMaxAtOnce,
                         std::chrono::seconds cacheLife = std::chrono::seconds(kDefaultCacheSeconds),
                         Clock clock = {});

    Result verify(const std::string& uid, const std::string& accessToken) override;

private:
    struct Answer {
        Result result;
        std::chrono::steady_clock::time_point until;
    };

    void remember(const std::string& key, Result result);

    std::shared_ptr<TokenVerifier> m_network;
    int m_maxAtOnce;
    std::chrono::seconds m_cacheLife;
    Clock m_clock;
    std::mutex m_mutex;  // guards what follows
    int m_checking = 0;
    std::unordered_map<std::string, Answer> m_answers;
};
