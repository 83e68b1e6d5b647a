/*
 * Implements the four game verbs on top of GameStore and TokenVerifier. authenticate checks the
 * uid and network token locally, asks the verifier, then issues a new game token and stores only
 * its digest, expiring at now plus the token lifetime. The other three verbs resolve the game
 * token to a player through playerFor before reading or writing the store. Every reply is built
 * from accepted() (error_code 0) or refusal(code), and all times come from one Clock.
 */
#include "GameService.h"

#include "GameStore.h"
#include "GameTokens.h"
#include "RequestBodies.h"
#include "TokenVerifier.h"

#include <ctime>

namespace {

// Network tokens longer than this are refused before any network call.
constexpr size_t kMaxNetworkTokenLength = 512;

Json::Value accepted()
{
    Json::Value reply(Json::objectValue);
    reply["error_code"] = 0;
    return reply;
}

// Rejects the empty string, spaces, control bytes and DEL; bytes of 0x80 and above pass, so "abc
// def" fails while any printable non-space token passes.
bool isPlausibleNetworkToken(const std::string& token)
{
    if (token.empty() || token.size() > kMaxNetworkTokenLength)
        return false;
    for (const char c : token) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

}  // namespace

GameService::GameService(GameStore& store, TokenVerifier& verifier, int ritSeconds,
                         int64_t tokenLifeSeconds, Clock clock)
    : m_store(store),
      m_verifier(verifier),
      m_ritSeconds(ritSeconds),
      m_tokenLifeSeconds(tokenLifeSeconds),
      m_clock(clock ? std::move(clock) : Clock([] { return static_cast<int64_t>(std::time(nullptr)); }))
{
}

Json::Value GameService::refusal(GameErrorCode code)
{
    Json::Value reply(Json::objectValue);
    reply["error_code"] = static_cast<int>(code);
    return reply;
}

std::string GameService::playerFor(const std::string& gameToken)
{
    // A malformed token is refused before it is hashed or looked up.
    if (!GameTokens::isWellFormed(gameToken))
        return {};
    // Unknown or expired digests give an empty uid, which every caller refuses as BadGameToken.
    return m_store.uidForTokenDigest(GameTokens::digest(gameToken), m_clock()).value_or(std::string());
}

Json::Value GameService::authenticate(const std::string& uid, const std::string& networkToken)
{
    // Badly shaped input is refused here without contacting the network.
    if (!RequestBodies::isUid(uid) || !isPlausibleNetworkToken(networkToken))
        return refusal(GameErrorCode::LoginRefused);
    switch (m_verifier.verify(uid, networkToken)) {
    case TokenVerifier::Result::Verified:
        break;
    case TokenVerifier::Result::Refused:
        return refusal(GameErrorCode::LoginRefused);
    // A verifier that cannot answer yields NetworkBusy rather than LoginRefused, so the client can
    // tell a refusal from an outage.
    case TokenVerifier::Result::Unavailable:
        return refusal(GameErrorCode::NetworkBusy);
    }
    // The plain token appears only in this reply; with now 1000 and a lifetime of 604800, its
    // digest expires at 605800.
    const std::string token = GameTokens::create();
    const int64_t now = m_clock();
    m_store.addTokenDigest(uid, GameTokens::digest(token), now + m_tokenLifeSeconds, now);
    Json::Value reply = accepted();
    reply["token"] = token;
    return reply;
}

Json::Value GameService::friendsStatus(const std::string& gameToken)
{
    const std::string uid = playerFor(gameToken);
    if (uid.empty())
        return refusal(GameErrorCode::BadGameToken);
    Json::Value friends(Json::arrayValue);
    // Only friends who list this player in turn and have uploaded a status appear, ordered by uid.
    for (const FriendStatus& entry : m_store.mutualFriendStatuses(uid)) {
        Json::Value item(Json::objectValue);
        item["uid"] = entry.uid;
        item["pos"] = entry.status.pos;
        item["gold"] = entry.status.gold;
        item["silver"] = entry.status.silver;
        item["dateline"] = Json::Int64(entry.dateline);
        friends.append(std::move(item));
    }
    Json::Value reply = accepted();
    // Tells the client how many seconds to wait between status polls.
    reply["rit"] = m_ritSeconds;
    reply["friends"] = std::move(friends);
    return reply;
}

Json::Value GameService::postFriendIds(const std::string& gameToken, const std::string& body)
{
    const std::string uid = playerFor(gameToken);
    if (uid.empty())
        return refusal(GameErrorCode::BadGameToken);
    const auto friendUids = RequestBodies::friendIds(body);
    if (!friendUids)
        return refusal(GameErrorCode::BadBody);
    m_store.replaceFriends(uid, *friendUids);
    return accepted();
}

Json::Value GameService::uploadStatus(const std::string& gameToken, const std::string& body)
{
    const std::string uid = playerFor(gameToken);
    if (uid.empty())
        return refusal(GameErrorCode::BadGameToken);
    const auto status = RequestBodies::status(body);
    if (!status)
        return refusal(GameErrorCode::BadBody);
    // The dateline is the server clock at upload, not a time sent by the client.
    m_store.setStatus(uid, *status, m_clock());
    return accepted();
}
