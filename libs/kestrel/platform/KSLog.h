#pragma once

namespace kestrel {

// Maximum length of one formatted log message, in bytes.
constexpr int kMaxLogLength = 16 * 1024;

// Writes "Kestrel: " and the formatted message (cut at kMaxLogLength) and a
// newline to standard output.
void KSLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace kestrel
