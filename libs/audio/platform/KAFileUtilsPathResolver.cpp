/*
 * Backs the default resolver: plain file names go through the engine's file utilities, and bundle
 * lookups are joined under the app's resource folder. A bundle lookup answers only when a regular
 * file is there.
 */
#include "platform/KAFileUtilsPathResolver.h"

#include "support/KSAppFolders.h"
#include "support/KSFileSystem.h"
#include "support/KSFileUtils.h"

namespace KestrelAudio {
namespace platform {

std::string KAFileUtilsPathResolver::fullPathForFilename(const std::string& name)
{
    return kestrel::KSFileUtils::sharedFileUtils()->fullPathForFilename(name.c_str());
}

std::string KAFileUtilsPathResolver::pathForResource(const std::string& name, const std::string& folder)
{
    // Empty names answer empty without touching the file system.
    if (name.empty()) {
        return std::string();
    }
    // With folder "sfx" and name "hit.wav", the resource folder joined with "sfx/hit.wav" is
    // checked. An empty folder checks the resource folder joined with "hit.wav".
    const std::string path =
        kestrel::KSAppFolders::resourceFolder() + (folder.empty() ? name : folder + "/" + name);
    return kestrel::KSFileSystem::shared()->isRegularFile(path) ? path : std::string();
}

} // namespace platform
} // namespace KestrelAudio
