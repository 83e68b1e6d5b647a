/*
 * Starts the three requests the game uses through the shared driver core's client and turns the
 * core's stored results into calls on the owner. The constructor takes the process-wide core and
 * installs a delegate that calls onResult. stop and the destructor clear that delegate, which
 * waits for a delegate call running on another thread. onResult takes results out of the core's
 * table, and handle drops answers of an ended session, routes refused codes and error codes that
 * need a new login, and otherwise dispatches by option id.
 */
#include "weibo/WeiboTestCase.h"

#include "weibo/JsonText.h"
#include "weibo/WeiboDriverOwner.h"
#include "weibo/WeiboTestCaseHelper.h"

#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

// "fuids=" and the whole-number ids of the answer's "ids" array; false when
// the text has no such array.
bool friendIdsText(const std::string& answer, std::string& text)
{
    // Ids that are neither signed nor unsigned 64-bit integers are skipped, so [12, "x", 34] gives
    // "fuids=12,34". An empty array still returns true, with the bare "fuids=".
    Json::Value root;
    if (!JsonText::parse(answer, root) || !root.isObject() || !root["ids"].isArray())
        return false;
    text = "fuids=";
    bool first = true;
    for (const Json::Value& id : root["ids"]) {
        std::string digits;
        if (id.isInt64())
            digits = std::to_string(id.asInt64());
        else if (id.isUInt64())
            digits = std::to_string(id.asUInt64());
        else
            continue;
        // The first flag puts commas only between ids, never before the first one.
        text += (first ? "" : ",") + digits;
        first = false;
    }
    return true;
}

}  // namespace

WeiboTestCase::WeiboTestCase() : m_core(WeiboTestCaseHelper::shared())
{
    // The lambda captures this, so the delegate has to be cleared before the object goes; the
    // destructor does that through stop.
    m_core->setDelegate([this](int option) { onResult(option); });
}

WeiboTestCase::~WeiboTestCase()
{
    stop();
}

void WeiboTestCase::stop()
{
    m_core->clearDelegate();
}

void WeiboTestCase::setSession(const WeiboSession& session)
{
    m_core->setSession(session);
}

void WeiboTestCase::requestAccessToken(const char* code, uint64_t exchange)
{
    // A null or empty code sends nothing and tells the owner nothing. handle reads the exchange
    // number back from the result's userData with strtoull.
    if (code && *code)
        m_core->client().requestAccessToken(code, m_core->redirect(), std::to_string(exchange));
}

void WeiboTestCase::cancelCodeExchanges()
{
    m_core->client().cancelAccessTokenRequests();
}

void WeiboTestCase::requestFriendIds()
{
    // This is a copy taken under the core's lock, so only the current session's uid is ever asked
    // for.
    const WeiboSession session = m_core->session();
    if (session.hasToken())
        m_core->client().requestBilateralIds(session.uid);
}

void WeiboTestCase::requestUserInfo(const char* uid)
{
    if (!uid || !*uid)
        return;
    // The client looks at the token again under its own lock: a refusal
    // may empty it after the session's look.
    const bool sent = m_core->session().hasToken() && m_core->client().requestUserShow(uid);
    // When nothing is sent (no token, or the client declines), the owner still hears that the uid
    // went unanswered.
    if (!sent && m_owner)
        m_owner->onUserInfoUnanswered(uid);
}

void WeiboTestCase::onResult(int option)
{
    // Without an owner, the taken result is discarded all the same.
    auto result = m_core->takeResult(option);
    if (!result || !m_owner)
        return;
    // Only profile answers are drained in a loop, since several uids may be in flight at once.
    // Other options take one result per delegate call.
    handle(option, *result);
    // Every stored profile answer is handled now; later calls find none left.
    while (option == MicroblogClient::kOptionUserShow &&
           (result = m_core->takeResult(MicroblogClient::kOptionUserShow)))
        handle(option, *result);
}

void WeiboTestCase::handle(int option, const WeiboTestCaseResult& result)
{
    const bool completed = result.state == WeiboTestCaseResult::kCompleted;

    // A code is traded for a token outside any session; the owner decides
    // whether its exchange still counts.
    const uint64_t exchange =
        option == MicroblogClient::kOptionAccessToken ? std::strtoull(result.userData.c_str(), nullptr, 10) : 0;
    // Code exchanges are exempt because they run outside any session. A stale profile answer is
    // reported unanswered so the owner can ask again, and every stale answer is counted.
    if (option != MicroblogClient::kOptionAccessToken && result.session != m_core->session().id) {
        if (option == MicroblogClient::kOptionUserShow)
            m_owner->onUserInfoUnanswered(result.userData.c_str());
        ++m_droppedAnswers;
        return;
    }

    if (!result.text.empty()) {
        const int code = WeiboParsed::errorCodeOf(result.text);
        const bool relogin = std::find(std::begin(kReloginCodes), std::end(kReloginCodes), code) !=
                             std::end(kReloginCodes);
        // This is checked before the relogin list, so any positive code on a code exchange, a
        // relogin code included, refuses that exchange.
        if (code > 0 && option == MicroblogClient::kOptionAccessToken) {
            m_owner->onCodeRefused(exchange);
            return;
        }
        if (relogin) {
            // Stale answers were dropped above, so result.session here equals the current
            // session's id.
            m_owner->onTokenRejected(result.session);
            if (option == MicroblogClient::kOptionUserShow)
                m_owner->onUserInfoUnanswered(result.userData.c_str());
            return;
        }
    }

    switch (option) {
    case MicroblogClient::kOptionAccessToken: {
        const auto& oauth = result.parsed;
        // Success needs completion, a parsed answer, and a non-empty token and uid. For example, a
        // completed answer without a uid is reported as refused.
        if (completed && oauth && !oauth->accessToken.empty() && !oauth->uid.empty())
            m_owner->onCodeExchanged(exchange, oauth->uid.c_str(), oauth->accessToken.c_str(),
                                     oauth->expiresIn.c_str());
        else
            m_owner->onCodeRefused(exchange);
        break;
    }
    case MicroblogClient::kOptionBilateralIds: {
        std::string text;
        // A failed transfer asks the owner to retry. A completed answer without an "ids" array
        // tells the owner nothing.
        if (!completed)
            m_owner->retryFriendIds(1);
        else if (friendIdsText(result.text, text))
            m_owner->postFriendIds(text.c_str(), 0);
        break;
    }
    case MicroblogClient::kOptionUserShow: {
        // A profile without an id, or of another user, answers nothing: it
        // fails for the uid asked.
        const auto& user = result.parsed;
        // The profile's id must equal the uid asked, which the request carried as userData.
        if (completed && user && !user->id.empty() && user->id == result.userData)
            m_owner->onUserInfo(user->id.c_str(), user->name.c_str(), user->picture.c_str());
        else
            m_owner->onUserInfoFailed(result.userData.c_str(), 1);
        break;
    }
    default:
        break;
    }
}
