/*
 * Formats a printf-style message, keeps at most kMaxLogLength - 1 characters of it, prints it with
 * a "Kestrel:" prefix and flushes stdout at once.
 */
#include "platform/KSLog.h"

#include <cstdarg>
#include <cstdio>

namespace kestrel {

void KSLog(const char* format, ...)
{
    char message[kMaxLogLength + 1] = {};
    va_list args;
    va_start(args, format);
    vsnprintf(message, kMaxLogLength, format, args);
    va_end(args);
    std::printf("Kestrel: %s\n", message);
    std::fflush(stdout);
}

} // namespace kestrel
