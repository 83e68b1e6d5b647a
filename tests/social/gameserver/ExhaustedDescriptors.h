#pragma once

#include <sys/resource.h>

#include <cstddef>

// While this object lives, this process may make at most `spare` more
// descriptors: its soft limit is lowered to leave `spare` free numbers below
// it, and restored when it goes. Made on a test's thread while no other
// thread makes or closes descriptors.
class ExhaustedDescriptors {
public:
    explicit ExhaustedDescriptors(size_t spare = 0);
    ~ExhaustedDescriptors();
    ExhaustedDescriptors(const ExhaustedDescriptors&) = delete;
    ExhaustedDescriptors& operator=(const ExhaustedDescriptors&) = delete;

    // False when the limit could not be lowered.
    bool lowered() const { return m_lowered; }
    // The soft limit while it lives.
    rlim_t limit() const { return m_limit; }

    // Descriptors this process has open now.
    static size_t open();

private:
    rlimit m_before{};
    rlim_t m_limit = 0;
    bool m_lowered = false;
};
