/*
 * Resolves audio names against one fixed folder on disk. Every candidate is checked with stat to
 * be a regular file before it is answered.
 */
#include "platform/KAFolderPathResolver.h"

#include <sys/stat.h>

#include <utility>

namespace KestrelAudio {
namespace platform {

namespace {

bool isRegularFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

KAFolderPathResolver::KAFolderPathResolver(std::string root)
    : m_root(std::move(root))
{
    // The slash is added once so lookups can join root and name directly: root "res" with "a.wav"
    // gives "res/a.wav". An empty root stays empty, so names stay relative to the working
    // directory.
    if (!m_root.empty() && m_root.back() != '/') {
        m_root += '/';
    }
}

std::string KAFolderPathResolver::fullPathForFilename(const std::string& name)
{
    // Empty and absolute names come back untouched. A relative name with no regular file under the
    // root also comes back unchanged rather than empty.
    if (name.empty() || name[0] == '/') {
        return name;
    }
    const std::string candidate = m_root + name;
    return isRegularFile(candidate) ? candidate : name;
}

std::string KAFolderPathResolver::pathForResource(const std::string& name, const std::string& folder)
{
    if (name.empty()) {
        return std::string();
    }
    const std::string candidate = m_root + (folder.empty() ? name : folder + "/" + name);
    return isRegularFile(candidate) ? candidate : std::string();
}

} // namespace platform
} // namespace KestrelAudio
