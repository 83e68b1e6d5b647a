#pragma once

#include "GameErrorCode.h"

#include <json/value.h>

#include <string>

class GameStore;
class TokenVerifier;

// The four verbs of the game server, apart from HTTP. Each returns the JSON
// reply; refusals carry "error_code" >= 1 and change nothing. Storage and
// network failures throw TransientError.
class GameService {
public:
    GameService(GameStore& store, TokenVerifier& verifier, int ritSeconds);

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
};
