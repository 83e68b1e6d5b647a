#pragma once

namespace kestrel {

// Prints the failed expression with its place and stops the process.
[[noreturn]] void ksAssertFailed(const char* expression, const char* function, const char* file, int line);

} // namespace kestrel

// A contract check kept in every build type.
#define KS_ASSERT(expression) \
    ((expression) ? static_cast<void>(0) : ::kestrel::ksAssertFailed(#expression, __func__, __FILE__, __LINE__))
