#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

// The accounts, logins and posts of the fake microblog networks, in memory.
// Both networks share the accounts; each has its own access tokens. All
// operations are thread-safe.
class FakeNetworkState {
public:
    enum class Network { First, Second };

    struct User {
        std::string uid;   // decimal digits
        std::string name;  // screen name, also the second network's account name
    };

    struct Post {
        Network network = Network::First;
        std::string uid;
        std::string text;
        std::string picture;  // bytes of the uploaded picture
    };

    struct Follow {
        Network network = Network::First;
        std::string uid;
        std::string target;  // the followed account's name
    };

    enum class TokenState { Valid, Expired, Unknown };

    // Seconds since the epoch; the system clock unless replaced.
    using Clock = std::function<int64_t()>;
    explicit FakeNetworkState(Clock clock = {});

    // False (nothing added) unless the uid is 1 to 19 decimal digits.
    bool addUser(const std::string& uid, const std::string& name);
    std::optional<User> user(const std::string& uid) const;
    std::optional<User> userNamed(const std::string& name) const;
    std::vector<User> users() const;
    // Up to `limit` users whose name contains the text, in uid order.
    std::vector<User> usersMatching(const std::string& text, size_t limit) const;

    // `uid` follows the account; two follows in both directions make friends.
    void follow(const std::string& uid, const std::string& target);
    void makeFriends(const std::string& a, const std::string& b);
    // Users that follow `uid` and are followed back, in uid order.
    std::vector<std::string> bilateralIds(const std::string& uid) const;

    // One-use authorization code for a user of the first network.
    std::string issueCode(const std::string& uid);
    // The code's user, once; empty for an unknown or used code.
    std::string redeemCode(const std::string& code);

    std::string issueToken(Network network, const std::string& uid, int64_t lifeSeconds);
    TokenState tokenState(Network network, const std::string& token, std::string* uid,
                          int64_t* secondsLeft = nullptr, int64_t* createdAt = nullptr) const;
    // Ends a token at once, as the network does when a login is revoked.
    void expireToken(Network network, const std::string& token);
    // A token of the user handed out before this run that has expired since:
    // a saved login the network no longer takes.
    void addExpiredToken(Network network, const std::string& uid, const std::string& token);
    // A token of the user handed out before this run that is still good: a
    // saved login the network takes.
    void addSavedToken(Network network, const std::string& uid, const std::string& token, int64_t lifeSeconds);

    // False when the user already posted this text (the network refuses repeats).
    bool addPost(const Post& post, int64_t* postId);
    std::vector<Post> posts() const;
    void addFollow(const Follow& follow);
    std::vector<Follow> follows() const;

    int64_t now() const;

private:
    struct Token {
        Network network;
        std::string uid;
        int64_t createdAt;
        int64_t expiresAt;
    };

    std::string randomHex(size_t bytes);

    Clock m_clock;
    mutable std::mutex m_mutex;
    std::map<std::string, User> m_users;
    std::set<std::pair<std::string, std::string>> m_follows;  // (follower, followed uid)
    std::map<std::string, std::string> m_codes;
    std::map<std::string, Token> m_tokens;
    std::vector<Post> m_posts;
    std::vector<Follow> m_followLog;
    std::mt19937_64 m_random;
};
