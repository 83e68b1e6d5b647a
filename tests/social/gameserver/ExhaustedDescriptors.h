#pragma once

#include <sys/resource.h>

#include <cstddef>

// While this object lives, this process may make at most `spare` more
// descriptors: its soft limit is lowered to the lowest free descriptor
// number and `spare` above it (every number below the lowest free one is in
// use), and restored when it goes. Made on a test's thread while no other
// thread makes or closes descriptors.
class ExhaustedDescriptors {
public:
    explicit ExhaustedDescriptors(size_t spare = 0);
    ~ExhaustedDescriptors();
    ExhaustedDescriptors(const ExhaustedDescriptors&) = delete;
    ExhaustedDescriptors& operator=(const ExhaustedDescriptors&) = delete;

    // False when the limit could not be lowered.
    bool lowered() const { return m_lowered; }

    // Descriptors this process has open now.
    static size_t open();

private:
    rlimit m_before{};
    bool m_lowered = false;
};
