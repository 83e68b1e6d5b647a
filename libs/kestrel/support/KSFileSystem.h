#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kestrel {

// The few file-system operations the engine needs beyond standard C I/O.
// The platform layer provides the real one; tests may install a stand-in.
class KSFileSystem {
public:
    virtual ~KSFileSystem() = default;

    // The installed file system (the platform's unless a test replaced it).
    static KSFileSystem* shared();
    // Installs a replacement (not owned); null restores the platform's.
    static void setShared(KSFileSystem* fileSystem);

    virtual bool isRegularFile(const std::string& path) = 0;
    virtual bool isDirectory(const std::string& path) = 0;
    // Creates the folder and its missing parents; true when it exists afterwards.
    virtual bool createDirectories(const std::string& path) = 0;
    // Writes the bytes to a new file and forces them to the disk.
    virtual bool writeAndSync(const std::string& path, const void* data, size_t size) = 0;
    virtual bool renameFile(const std::string& from, const std::string& to) = 0;
    virtual bool removeFile(const std::string& path) = 0;
    // Forces the folder's entries (a rename into it) to the disk. The
    // default does nothing, for stand-ins that keep no files.
    virtual bool syncFolder(const std::string& path);
    // Folder of the running executable, with a trailing '/'; empty when unknown.
    virtual std::string executableFolder() = 0;

    // Replaces the file in one step: the bytes go to "<path>.tmp" first and
    // are renamed over the file only when they are safely written, so a
    // crash or a full disk leaves the old file whole. The folder is synced
    // after the rename, so a power cut cannot bring the old file back.
    bool replaceFile(const std::string& path, const void* data, size_t size);

    // The folder part of a path: "." for a bare name, "/" for a top-level one.
    static std::string folderOf(const std::string& path);

    // Reads a whole regular file; false (and out emptied) otherwise.
    bool readFile(const std::string& path, std::vector<unsigned char>& out);
};

// Made by the platform layer.
KSFileSystem* createPlatformFileSystem();

} // namespace kestrel
