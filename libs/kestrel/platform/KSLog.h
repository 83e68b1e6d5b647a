#pragma once

namespace kestrel {

// Maximum length of one formatted log message, in bytes.
constexpr int kMaxLogLength = 16 * 1024;

// Writes "Kestrel: ", the formatted message (at most kMaxLogLength - 1
// characters survive) and a newline to standard output in one write.
void KSLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace kestrel
