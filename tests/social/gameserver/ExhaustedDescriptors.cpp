/*
 * Lowers the soft descriptor limit so that a chosen number of free descriptor numbers stay below
 * it, and restores the old limit on destruction. open() counts this process's descriptors through
 * /proc.
 */
#include "ExhaustedDescriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

ExhaustedDescriptors::ExhaustedDescriptors(size_t spare)
{
    if (::getrlimit(RLIMIT_NOFILE, &m_before) != 0)
        return;
    // The limit below which exactly `spare` numbers are free: those
    // inherited above the lowest free one count as taken.
    rlim_t limit = 0;
    // Walks the numbers upward and stops at the (spare+1)th free one. With spare 1, 0–2 taken and
    // 3 free, it stops at 4, leaving only 3 free below the limit.
    for (size_t free = 0; limit < m_before.rlim_cur; ++limit) {
        const bool taken = ::fcntl(static_cast<int>(limit), F_GETFD) != -1;
        if (!taken && free++ == spare)
            break;
    }
    rlimit lowered = m_before;
    lowered.rlim_cur = limit;
    m_limit = limit;
    m_lowered = lowered.rlim_cur <= m_before.rlim_cur && ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
}

ExhaustedDescriptors::~ExhaustedDescriptors()
{
    // Restores only a limit that was actually lowered.
    if (m_lowered)
        ::setrlimit(RLIMIT_NOFILE, &m_before);
}

size_t ExhaustedDescriptors::open()
{
    std::error_code failure;
    size_t count = 0;
    for (std::filesystem::directory_iterator entry("/proc/self/fd", failure), end; !failure && entry != end;
         entry.increment(failure))
        ++count;
    return count;
}
