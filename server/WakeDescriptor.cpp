#include "WakeDescriptor.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

WakeDescriptor::WakeDescriptor(const std::string& whose) : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (m_fd < 0) {
        const int error = errno;
        throw std::system_error(error, std::generic_category(), "cannot make " + whose + " wake descriptor");
    }
}

WakeDescriptor::~WakeDescriptor()
{
    ::close(m_fd);
}

void WakeDescriptor::wake() const
{
    const uint64_t one = 1;
    if (::write(m_fd, &one, sizeof one) < 0) {
        // The counter is full: already woken.
    }
}

void WakeDescriptor::drain() const
{
    uint64_t wakes = 0;
    if (::read(m_fd, &wakes, sizeof wakes) < 0) {
        // Nothing to take: not woken since the last drain.
    }
}
