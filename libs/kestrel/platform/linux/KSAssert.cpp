/*
 * Reports a failed assertion on standard error with its expression, function, file and line,
 * flushes it, then aborts.
 */
#include "platform/KSAssert.h"

#include <cstdio>
#include <cstdlib>

namespace kestrel {

void ksAssertFailed(const char* expression, const char* function, const char* file, int line)
{
    std::fprintf(stderr, "Assertion failed: (%s), function %s, file %s, line %d.\n", expression, function, file,
                 line);
    std::fflush(stderr);
    std::abort();
}

} // namespace kestrel
