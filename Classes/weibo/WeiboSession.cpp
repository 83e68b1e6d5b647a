#include "weibo/WeiboSession.h"

#include <atomic>

WeiboSession WeiboSession::start(const std::string& uid, const std::string& token)
{
    // Process-wide: a centre made after another never reuses its numbers.
    static std::atomic<uint64_t> lastId{0};
    WeiboSession session;
    session.id = ++lastId;
    session.uid = uid;
    session.token = token;
    return session;
}
