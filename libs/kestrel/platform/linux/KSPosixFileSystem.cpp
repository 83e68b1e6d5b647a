/*
 * Implements the file system interface with POSIX calls. Existence checks use stat, directories
 * are made one level at a time, and a write goes through a descriptor that is flushed to disk with
 * fsync before it is closed. syncFolder flushes a directory's own entries, so that a rename inside
 * it also lasts after a crash. executableFolder reads the running binary's path from /proc.
 */
#include "platform/linux/KSPosixFileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrel {

KSFileSystem* createPlatformFileSystem()
{
    return new KSPosixFileSystem();
}

bool KSPosixFileSystem::isRegularFile(const std::string& path)
{
    struct stat info;
    // An empty path is refused before stat is called; a path that cannot be stat'ed counts as not
    // a regular file.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool KSPosixFileSystem::isDirectory(const std::string& path)
{
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool KSPosixFileSystem::createDirectories(const std::string& path)
{
    if (path.empty())
        return false;
    if (isDirectory(path))
        return true;
    // Make each missing parent in turn, from the top.
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // The final check catches the case where the path names an existing file, which mkdir also
    // reports as EEXIST.
    return isDirectory(path);
}

bool KSPosixFileSystem::writeAndSync(const std::string& path, const void* data, size_t size)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const char* bytes = static_cast<const char*>(data);
    size_t written = 0;
    while (written < size) {
        ssize_t n = ::write(fd, bytes + written, size - written);
        // A write cut short by a signal is retried, and a short write continues from the first
        // unwritten byte.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // The descriptor is closed even when fsync fails, and an error from either call makes the
    // result false.
    bool ok = ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    return ok;
}

bool KSPosixFileSystem::renameFile(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool KSPosixFileSystem::removeFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool KSPosixFileSystem::syncFolder(const std::string& path)
{
    // O_DIRECTORY makes the open fail unless the path is a directory.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    return ok;
}

std::string KSPosixFileSystem::executableFolder()
{
    char buffer[PATH_MAX];
    // One byte is left free in the buffer, and the length that readlink returns is used, since it
    // adds no terminator.
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return std::string();
    std::string path(buffer, static_cast<size_t>(length));
    size_t slash = path.rfind('/');
    // The folder keeps its trailing slash, so "/opt/game/player" gives "/opt/game/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace kestrel
