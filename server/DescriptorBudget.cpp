#include "DescriptorBudget.h"

#include <sys/resource.h>

#include <algorithm>
#include <limits>

namespace {

// The server's own files beside its token checks.
constexpr size_t kOwnFiles = 32;
// A token check's connection, its name look-ups and, over TLS, the trust
// store while it loads.
constexpr size_t kPerTokenCheck = 4;
// Assumed when the limit cannot be read.
constexpr rlim_t kUsualLimit = 1024;

}  // namespace

DescriptorBudget DescriptorBudget::ofThisProcess(int tokenChecksAtOnce)
{
    rlimit files{kUsualLimit, kUsualLimit};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        rlimit raised = files;
        raised.rlim_cur = raised.rlim_max;
        // Fails when the hard limit is above what the system allows a process.
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            files = raised;
    }
    const rlim_t most = std::numeric_limits<size_t>::max();
    return DescriptorBudget(static_cast<size_t>(std::min(files.rlim_cur, most)), tokenChecksAtOnce);
}

DescriptorBudget::DescriptorBudget(size_t limit, int tokenChecksAtOnce)
    : m_limit(limit), m_reserved(kOwnFiles + kPerTokenCheck * static_cast<size_t>(std::max(tokenChecksAtOnce, 0)))
{
}

ServerLimits DescriptorBudget::fit(ServerLimits limits) const
{
    const size_t forConnections = m_limit > m_reserved ? m_limit - m_reserved : 0;
    const size_t lingering = std::min(limits.lingeringConnections, std::max<size_t>(forConnections / 4, 1));
    const size_t held = forConnections > lingering ? forConnections - lingering : 0;
    limits.lingeringConnections = lingering;
    limits.connectionsHeld = std::min(limits.connectionsHeld, std::max(held, kFewestHeld));
    return limits;
}

size_t DescriptorBudget::fewestFor(const ServerLimits& asked) const
{
    const size_t wanted = std::min(asked.workers, asked.connectionsHeld);
    // Held connections grow with the limit: the lowest that holds enough.
    size_t low = m_reserved;
    size_t high = m_reserved + 2 * wanted + 2 * kFewestHeld;
    while (low < high) {
        DescriptorBudget trial = *this;
        trial.m_limit = low + (high - low) / 2;
        // Fitted without the floor under held connections, which eats into the reserve.
        const ServerLimits fitted = trial.fit(asked);
        if (fitted.connectionsHeld >= wanted &&
            fitted.connectionsHeld + fitted.lingeringConnections <= trial.m_limit - m_reserved)
            high = trial.m_limit;
        else
            low = trial.m_limit + 1;
    }
    return low;
}
