/*
 * Holds a deque of waiting uids and a map of uids under way, each marked as sent under an earlier
 * login or not, and whether to ask again. take moves waiting uids into the map up to
 * m_mostUnderWay. end and unanswered remove them, and unanswered may queue them again at the
 * front. Every public method holds m_mutex; waitFirst expects it held.
 */
#include "weibo/ProfileQueue.h"

#include <algorithm>

void ProfileQueue::want(const std::vector<std::string>& uids)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::string& uid : uids) {
        const auto found = m_underWay.find(uid);
        if (found != m_underWay.end()) {
            // A uid under way for the current login is left alone. One from an earlier login is
            // marked to be asked again once its answer comes.
            if (found->second.earlierSession)
                found->second.askAgain = true;
        } else if (std::find(m_waiting.begin(), m_waiting.end(), uid) == m_waiting.end()) {
            m_waiting.push_back(uid);
        }
    }
}

void ProfileQueue::wantFirst(const std::string& uid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_underWay.find(uid);
    if (found == m_underWay.end())
        waitFirst(uid);
    else if (found->second.earlierSession)
        found->second.askAgain = true;
}

std::vector<std::string> ProfileQueue::take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> going;
    // With a limit of 3, 1 under way and 5 waiting, 2 go.
    while (!m_waiting.empty() && m_underWay.size() < m_mostUnderWay) {
        going.push_back(m_waiting.front());
        // A fresh entry: the current login, no re-ask.
        m_underWay[m_waiting.front()] = Request();
        m_waiting.pop_front();
    }
    return going;
}

bool ProfileQueue::end(const std::string& uid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_underWay.erase(uid) > 0;
}

bool ProfileQueue::unanswered(const std::string& uid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_underWay.find(uid);
    if (found == m_underWay.end())
        return false;
    const Request request = found->second;
    m_underWay.erase(found);
    // A request of the current login always waits again. One of an earlier login waits again only
    // if it was marked askAgain.
    if (!request.earlierSession || request.askAgain)
        waitFirst(uid);
    return true;
}

void ProfileQueue::newSession(bool sameAccount)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_underWay) {
        Request& request = entry.second;
        // With the same account, a current request becomes askAgain and an earlier one keeps its
        // flag. With another account every flag is cleared.
        request.askAgain = (request.askAgain || !request.earlierSession) && sameAccount;
        request.earlierSession = true;
    }
    if (!sameAccount)
        m_waiting.clear();
}

size_t ProfileQueue::underWay() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_underWay.size();
}

size_t ProfileQueue::waiting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiting.size();
}

void ProfileQueue::waitFirst(const std::string& uid)
{
    // Any queued copy is removed first, so the uid appears once, at the front.
    const auto queued = std::find(m_waiting.begin(), m_waiting.end(), uid);
    if (queued != m_waiting.end())
        m_waiting.erase(queued);
    m_waiting.push_front(uid);
}
