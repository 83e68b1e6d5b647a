/*
 * Declares the POSIX implementation of KSFileSystem. createPlatformFileSystem returns a new
 * instance of it on this platform.
 */
#pragma once

#include "support/KSFileSystem.h"

namespace kestrel {

// KSFileSystem over POSIX calls.
class KSPosixFileSystem : public KSFileSystem {
public:
    bool isRegularFile(const std::string& path) override;
    bool isDirectory(const std::string& path) override;
    bool createDirectories(const std::string& path) override;
    bool writeAndSync(const std::string& path, const void* data, size_t size) override;
    bool renameFile(const std::string& from, const std::string& to) override;
    bool removeFile(const std::string& path) override;
    bool syncFolder(const std::string& path) override;
    // Ends with '/', or is empty when /proc/self/exe cannot be read.
    std::string executableFolder() override;
};

} // namespace kestrel
