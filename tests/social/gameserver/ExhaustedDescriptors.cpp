#include "ExhaustedDescriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

ExhaustedDescriptors::ExhaustedDescriptors(size_t spare)
{
    if (::getrlimit(RLIMIT_NOFILE, &m_before) != 0)
        return;
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (lowestFree < 0)
        return;
    ::close(lowestFree);
    rlimit lowered = m_before;
    lowered.rlim_cur = static_cast<rlim_t>(lowestFree) + spare;
    m_lowered = lowered.rlim_cur <= m_before.rlim_cur && ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
}

ExhaustedDescriptors::~ExhaustedDescriptors()
{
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
