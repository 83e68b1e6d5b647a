#include "weibo/ProfileQueue.h"

#include <algorithm>

void ProfileQueue::want(const std::vector<std::string>& uids)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::string& uid : uids) {
        if (!m_underWay.count(uid) && std::find(m_waiting.begin(), m_waiting.end(), uid) == m_waiting.end())
            m_waiting.push_back(uid);
    }
}

std::vector<std::string> ProfileQueue::take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> going;
    while (!m_waiting.empty() && m_underWay.size() < m_mostUnderWay) {
        going.push_back(m_waiting.front());
        m_underWay.insert(m_waiting.front());
        m_waiting.pop_front();
    }
    return going;
}

bool ProfileQueue::end(const std::string& uid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_underWay.erase(uid) > 0;
}

bool ProfileQueue::giveBack(const std::string& uid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_underWay.erase(uid))
        return false;
    m_waiting.push_front(uid);
    return true;
}

void ProfileQueue::restart()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waiting.insert(m_waiting.begin(), m_underWay.begin(), m_underWay.end());
    m_underWay.clear();
}

void ProfileQueue::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waiting.clear();
    m_underWay.clear();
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
