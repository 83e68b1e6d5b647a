/*
 * Prints a failed assertion's message, function, file, line and expression on stderr, then aborts.
 */
#include "math/mxAssert.h"

#include <cstdio>
#include <cstdlib>

namespace kestrel {

void mxAssertFailed(const char* message, const char* expression, const char* function,
                    const char* file, int line)
{
    std::fprintf(stderr, "Assertion failed: %s in %s (%s:%d): %s\n", message, function, file, line,
                 expression);
    // abort need not flush streams, so the report is written out first.
    std::fflush(stderr);
    std::abort();
}

} // namespace kestrel
