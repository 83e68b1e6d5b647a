#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The friends' profiles the microblog centre wants, asked of the network a
// few at a time: a long friend list must not fill the transfer engine's
// queue. A profile stays under way until its answer arrives or its
// retries are used up; one refused for the access token goes back to wait
// for the next login. Any thread.
class ProfileQueue {
public:
    explicit ProfileQueue(size_t mostUnderWay) : m_mostUnderWay(mostUnderWay) {}

    // Queues the uids not already waiting or under way.
    void want(const std::vector<std::string>& uids);
    // The waiting uids that may go now, in queue order; they count as under way.
    std::vector<std::string> take();
    // The uid's request has ended; true when it was under way.
    bool end(const std::string& uid);
    // The uid's request has ended unanswered: it waits again, first in line.
    bool giveBack(const std::string& uid);
    // A new login: whatever was under way waits again, first in line.
    void restart();
    void clear();

    size_t underWay() const;
    size_t waiting() const;

private:
    const size_t m_mostUnderWay;
    mutable std::mutex m_mutex;
    std::deque<std::string> m_waiting;
    std::set<std::string> m_underWay;
};
