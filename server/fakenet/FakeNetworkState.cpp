/*
 * Stores the fake networks' accounts, follows, authorization codes, tokens and posts in memory.
 * Each public method takes m_mutex for its container work. Clock reads through now() happen before
 * the lock is taken. randomHex runs only under the lock held by issueCode and issueToken, so
 * m_random is shared under the same mutex. Tokens of both networks share one map keyed by token
 * text, and every lookup checks the stored network.
 */
#include "FakeNetworkState.h"

#include <algorithm>
#include <chrono>

namespace {

// The default Clock: whole seconds of the system clock since the epoch.
int64_t systemSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// An empty Clock falls back to systemSeconds. Seeding from random_device makes codes and tokens
// differ from run to run.
FakeNetworkState::FakeNetworkState(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(systemSeconds)), m_random(std::random_device{}())
{
}

int64_t FakeNetworkState::now() const
{
    return m_clock();
}

// Emits two hex digits per byte from the low 8 bits of each draw, so 16 bytes give 32 characters.
// It does not lock, so callers must hold m_mutex.
std::string FakeNetworkState::randomHex(size_t bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < bytes; ++i) {
        const auto value = static_cast<unsigned>(m_random() & 0xff);
        text.push_back(kDigits[value >> 4]);
        text.push_back(kDigits[value & 0x0f]);
    }
    return text;
}

bool FakeNetworkState::addUser(const std::string& uid, const std::string& name)
{
    // "1001" passes, while "", "12a" or a 20-digit id fail before any lock is taken.
    const bool digits = !uid.empty() && uid.size() <= 19 &&
                        std::all_of(uid.begin(), uid.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Adding an existing uid replaces its name.
    m_users[uid] = User{uid, name};
    return true;
}

std::optional<FakeNetworkState::User> FakeNetworkState::user(const std::string& uid) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_users.find(uid);
    if (found == m_users.end())
        return std::nullopt;
    return found->second;
}

// Names need not be unique. This returns the first match in uid order, a string order in which
// "1001" comes before "999".
std::optional<FakeNetworkState::User> FakeNetworkState::userNamed(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& entry : m_users) {
        if (entry.second.name == name)
            return entry.second;
    }
    return std::nullopt;
}

std::vector<FakeNetworkState::User> FakeNetworkState::users() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<User> all;
    for (const auto& entry : m_users)
        all.push_back(entry.second);
    return all;
}

std::vector<FakeNetworkState::User> FakeNetworkState::usersMatching(const std::string& text,
                                                                    size_t limit) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<User> found;
    for (const auto& entry : m_users) {
        // A limit of 0 returns nothing.
        if (found.size() >= limit)
            break;
        // Empty text matches no one rather than everyone.
        if (!text.empty() && entry.second.name.find(text) != std::string::npos)
            found.push_back(entry.second);
    }
    return found;
}

void FakeNetworkState::follow(const std::string& uid, const std::string& target)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The set ignores a duplicate follow.
    m_follows.emplace(uid, target);
}

void FakeNetworkState::makeFriends(const std::string& a, const std::string& b)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_follows.emplace(a, b);
    m_follows.emplace(b, a);
}

std::vector<std::string> FakeNetworkState::bilateralIds(const std::string& uid) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> ids;
    // {uid, ""} sorts before every pair whose follower is uid, so the loop walks exactly that
    // uid's follows. For example, after makeFriends("1001","1002") and follow("1001","1003"), only
    // "1002" has the reverse pair, so the result is ["1002"].
    for (auto it = m_follows.lower_bound({uid, std::string()});
         it != m_follows.end() && it->first == uid; ++it) {
        if (m_follows.count({it->second, uid}))
            ids.push_back(it->second);
    }
    return ids;
}

std::string FakeNetworkState::issueCode(const std::string& uid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // 32 hex digits. A repeated code would overwrite the earlier entry.
    const std::string code = randomHex(16);
    m_codes[code] = uid;
    return code;
}

std::string FakeNetworkState::redeemCode(const std::string& code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_codes.find(code);
    if (found == m_codes.end())
        return {};
    const std::string uid = found->second;
    // Erasing makes the code single-use: a second redeem returns "".
    m_codes.erase(found);
    return uid;
}

std::string FakeNetworkState::issueToken(Network network, const std::string& uid, int64_t lifeSeconds)
{
    const int64_t created = now();
    std::lock_guard<std::mutex> lock(m_mutex);
    // The prefix depends on the network: "2.00" or "t2." followed by 32 hex digits. Created at
    // 1000 with a life of 3600, the token expires at 4600.
    const std::string token = (network == Network::First ? "2.00" : "t2.") + randomHex(16);
    m_tokens[token] = Token{network, uid, created, created + lifeSeconds};
    return token;
}

FakeNetworkState::TokenState FakeNetworkState::tokenState(Network network, const std::string& token,
                                                          std::string* uid, int64_t* secondsLeft,
                                                          int64_t* createdAt) const
{
    const int64_t at = now();
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_tokens.find(token);
    // A token of the other network is reported as Unknown, and the out-parameters are left
    // untouched.
    if (found == m_tokens.end() || found->second.network != network)
        return TokenState::Unknown;
    if (uid)
        *uid = found->second.uid;
    if (secondsLeft)
        *secondsLeft = found->second.expiresAt - at;
    if (createdAt)
        *createdAt = found->second.createdAt;
    // Strictly greater, so at exactly 4600 the token above is already Expired.
    return found->second.expiresAt > at ? TokenState::Valid : TokenState::Expired;
}

void FakeNetworkState::expireToken(Network network, const std::string& token)
{
    const int64_t at = now();
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_tokens.find(token);
    if (found != m_tokens.end() && found->second.network == network)
        found->second.expiresAt = at;
}

void FakeNetworkState::addExpiredToken(Network network, const std::string& uid, const std::string& token)
{
    const int64_t at = now();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Created a second ago and expiring now, so it reads as Expired at once. It overwrites any
    // token with the same text.
    m_tokens[token] = Token{network, uid, at - 1, at};
}

void FakeNetworkState::addSavedToken(Network network, const std::string& uid, const std::string& token,
                                     int64_t lifeSeconds)
{
    const int64_t at = now();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tokens[token] = Token{network, uid, at, at + lifeSeconds};
}

bool FakeNetworkState::addPost(const Post& post, int64_t* postId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Post& earlier : m_posts) {
        // Only network, uid and text are compared, so the same text with a different picture is
        // still refused. A refused post leaves *postId untouched.
        if (earlier.network == post.network && earlier.uid == post.uid && earlier.text == post.text)
            return false;
    }
    m_posts.push_back(post);
    if (postId)
        *postId = 4000000000LL + static_cast<int64_t>(m_posts.size());
    return true;
}

std::vector<FakeNetworkState::Post> FakeNetworkState::posts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_posts;
}

void FakeNetworkState::addFollow(const Follow& follow)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only logs the follow; m_follows, and so bilateralIds, are unaffected.
    m_followLog.push_back(follow);
}

std::vector<FakeNetworkState::Follow> FakeNetworkState::follows() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_followLog;
}
