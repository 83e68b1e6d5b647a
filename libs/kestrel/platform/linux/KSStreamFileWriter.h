#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace kestrel {

// Writers that encode through a stdio stream (PNG, JPEG) and replace their
// file the same crash-safe way as KSFileSystem::replaceFile.
class KSStreamFileWriter {
public:
    // Runs `encode` on an in-memory stream, then replaces the file with what
    // it wrote; false when encoding or the replacement fails.
    static bool replace(const std::string& path, const std::function<bool(FILE*)>& encode);
};

} // namespace kestrel
