/*
 * Keeps a process-wide list of name-keyed callbacks behind one mutex. Observers register and
 * unregister by an opaque pointer, and posting a name calls each matching callback.
 */
#include "platform/KANotificationCenter.h"

#include <algorithm>
#include <utility>

namespace KestrelAudio {
namespace platform {

// Names are matched by string content in postNotification, not by pointer.
const char* const kKAN_AudioManagerInitialised = "kKAN_AudioManagerInitialised";
const char* const kKAN_BadAlContext = "kKAN_BadAlContext";
const char* const kKAN_AsynchLoadComplete = "kKAN_AsynchLoadComplete";

KANotificationCenter* KANotificationCenter::defaultCenter()
{
    // A function-local static, built on first use; C++11 makes that construction thread-safe.
    static KANotificationCenter center;
    return &center;
}

void KANotificationCenter::addObserver(const void* observer, const std::string& name, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Duplicates are kept, so adding the same observer and name twice makes one post call the
    // handler twice.
    m_registrations.push_back(Registration{observer, name, std::move(handler)});
}

void KANotificationCenter::removeObserver(const void* observer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Drops every registration of that observer, under any name.
    m_registrations.erase(std::remove_if(m_registrations.begin(), m_registrations.end(),
                                         [observer](const Registration& registration) {
                                             return registration.observer == observer;
                                         }),
                          m_registrations.end());
}

void KANotificationCenter::postNotification(const std::string& name)
{
    // Handlers may add or remove observers: call a snapshot.
    std::vector<Handler> handlers;
    std::unique_lock<std::mutex> lock(m_lock);
    for (const Registration& registration : m_registrations) {
        if (registration.name == name) {
            handlers.push_back(registration.handler);
        }
    }
    // Released before calling out, so a handler that adds or removes observers does not deadlock
    // on m_lock. Observers removed during the calls still receive this post.
    lock.unlock();
    for (const Handler& handler : handlers) {
        handler();
    }
}

} // namespace platform
} // namespace KestrelAudio
