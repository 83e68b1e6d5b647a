#pragma once

#include <string>

// An eventfd that wakes a thread's poll from any thread. Made at once: a
// thread that waits on one it could not have would wait for ever.
class WakeDescriptor {
public:
    // Throws std::system_error, "cannot make WHOSE wake descriptor: REASON",
    // when the system has no descriptor to give.
    explicit WakeDescriptor(const std::string& whose);
    ~WakeDescriptor();
    WakeDescriptor(const WakeDescriptor&) = delete;
    WakeDescriptor& operator=(const WakeDescriptor&) = delete;

    // To poll for POLLIN.
    int fd() const { return m_fd; }
    // Readable until drained; wakes that come together count as one.
    void wake() const;
    // Takes the wakes so far.
    void drain() const;

private:
    int m_fd;
};
