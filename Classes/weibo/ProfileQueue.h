#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The friends' profiles the microblog centre wants, asked of the network a
// few at a time: a long friend list must not fill the transfer engine's
// queue. A request counts as under way until its answer comes, whatever
// login it was sent for: the engine holds it until then. One that ends
// unanswered (refused for the token, or sent for an ended login) is asked
// again for the same account, first in line. Any thread.
class ProfileQueue {
public:
    explicit ProfileQueue(size_t mostUnderWay) : m_mostUnderWay(mostUnderWay) {}

    // Queues the uids not already waiting or under way; one under way for an
    // earlier login is asked again once its answer came.
    void want(const std::vector<std::string>& uids);
    // The uid's request failed and is to be made again: it waits first in line.
    void wantFirst(const std::string& uid);
    // The waiting uids that may go now, in queue order; they count as under way.
    std::vector<std::string> take();
    // The uid's request was answered for the current login (or failed for
    // good); true when it was under way.
    bool end(const std::string& uid);
    // The uid's request ended unanswered: it waits again, first in line,
    // unless it was asked for an account since logged out. True when it was
    // under way.
    bool unanswered(const std::string& uid);
    // A new login, of the same account or not. The requests under way keep
    // their places until their answers come; for the same account they are
    // made again then, for another one they and the waiting uids are dropped.
    void newSession(bool sameAccount);

    // Requests under way, of this login and earlier ones.
    size_t underWay() const;
    size_t waiting() const;

private:
    struct Request {
        bool earlierSession = false;
        bool askAgain = false;  // for an earlier session: asked again once answered
    };

    void waitFirst(const std::string& uid);

    const size_t m_mostUnderWay;
    mutable std::mutex m_mutex;
    std::deque<std::string> m_waiting;
    std::map<std::string, Request> m_underWay;
};
