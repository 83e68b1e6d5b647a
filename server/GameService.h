#pragma once

#include "GameErrorCode.h"

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <string>

class GameStore;
class TokenVerifier;

// The four verbs of the game server, apart from HTTP. Each returns the JSON
// reply; refusals carry "error_code" >= 1 and change nothing. A token check
// the network cannot answer is refused at once; storage failures throw
// TransientError.
class GameService {
public:
    static constexpr int64_t kDefaultTokenLifeSeconds = 7 * 24 * 3600;
    // Unix seconds.
    using Clock = std::function<int64_t()>;

    GameService(GameStore& store, TokenVerifier& verifier, int ritSeconds,
                int64_t tokenLifeSeconds = kDefaultTokenLifeSeconds, Clock clock = {});

    Json::Value authenticate(const std::string& uid, const std::string& networkToken);
    Json::Value friendsStatus(const std::string& gameToken);
    Json::Value postFriendIds(const std::string& gameToken, const std::string& body);
    Json::Value uploadStatus(const std::string& gameToken, const std::string& body);

    static Json::Value refusal(GameErrorCode code);

private:
    // The player that owns a well-formed, known game token; empty otherwise.
    std::string playerFor(const std::string& gameToken);

    GameStore& m_store;
    TokenVerifier& m_verifier;
    int m_ritSeconds;
    int64_t m_tokenLifeSeconds;
    Clock m_clock;
};
