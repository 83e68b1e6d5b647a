#pragma once

namespace kestrel {

// Reports a broken matrix-library contract on stderr and aborts.
[[noreturn]] void mxAssertFailed(const char* message, const char* expression, const char* function,
                                 const char* file, int line);

} // namespace kestrel

#define MX_ASSERT(expression, message)                                                         \
    ((expression) ? static_cast<void>(0)                                                       \
                  : ::kestrel::mxAssertFailed(message, #expression, __func__, __FILE__, __LINE__))
