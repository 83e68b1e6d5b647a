#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace KestrelAudio {
namespace platform {

// Posted when the shared audio manager has been created.
extern const char* const kKAN_AudioManagerInitialised;
// Posted when a play failed with no current OpenAL context.
extern const char* const kKAN_BadAlContext;
// Posted when an asynchronous buffer load has finished.
extern const char* const kKAN_AsynchLoadComplete;

// In-process observer list for the audio classes' notifications. Observers
// are called synchronously, on the posting thread, in the order they were
// added.
class KANotificationCenter {
public:
    using Handler = std::function<void()>;

    static KANotificationCenter* defaultCenter();

    // observer identifies the registration for removal; it is not retained.
    void addObserver(const void* observer, const std::string& name, Handler handler);
    void removeObserver(const void* observer);
    void postNotification(const std::string& name);

private:
    struct Registration {
        const void* observer;
        std::string name;
        Handler handler;
    };
    std::mutex m_lock;
    std::vector<Registration> m_registrations;
};

} // namespace platform
} // namespace KestrelAudio
