#pragma once

#include <cstddef>
#include <string>

// Throws std::runtime_error unless `needed` more descriptors can be had now,
// tried as copies of `open` (an open descriptor) made and closed at once.
// At the limit the error names it and the lowest that leaves enough:
// "9 open descriptors leave too few for WHAT: give it at least 11"; any
// other failure names the system's reason.
void requireDescriptorsLeft(int open, size_t needed, const std::string& what);
