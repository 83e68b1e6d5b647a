/*
 * A thread made at construction waits until begin() sets the flag under the mutex, then runs the
 * stop and marks it ended; the destructor calls begin() first, so its join cannot wait forever.
 */
#include "BackgroundStop.h"

#include "StartedThread.h"

BackgroundStop::BackgroundStop(std::function<void()> stop) : m_stop(std::move(stop))
{
    m_thread = startThread("the stopping thread", [this] {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_begun.wait(lock, [this] { return m_beginning; });
        }
        m_stop();
        m_ended = true;
    });
}

BackgroundStop::~BackgroundStop()
{
    begin();
    m_thread.join();
}

void BackgroundStop::begin()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_beginning = true;
    }
    m_begun.notify_all();
}
