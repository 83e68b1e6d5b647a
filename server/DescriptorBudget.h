#pragma once

#include "ServerLimits.h"

#include <cstddef>

// The descriptors the server may hold open, and how they are shared out: a
// reserve for its own files (database, TLS files, the token checks'
// connections, wake descriptors, standard streams), the rest for
// connections, of which a quarter may linger after their answers. Without
// it, lingering connections could take every descriptor, and no connection
// be accepted until they went.
class DescriptorBudget {
public:
    // Fewest connections held at once, whatever the limit.
    static constexpr size_t kFewestHeld = 8;

    // Raises this process's soft limit on open descriptors to its hard
    // limit, and budgets the limit then in force.
    static DescriptorBudget ofThisProcess(int tokenChecksAtOnce);
    DescriptorBudget(size_t limit, int tokenChecksAtOnce);

    size_t limit() const { return m_limit; }
    // `limits` with the connections held at once and those lingering fitted
    // to the budget, never above what they ask.
    ServerLimits fit(ServerLimits limits) const;
    // The lowest limit that leaves the reserve whole and holds a connection
    // for every worker; below it the server cannot use its threads, and its
    // own files may run short.
    size_t fewestFor(const ServerLimits& asked) const;

private:
    size_t m_limit;
    size_t m_reserved;
};
