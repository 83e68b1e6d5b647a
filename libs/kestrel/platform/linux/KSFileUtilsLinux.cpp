#include "platform/linux/KSFileUtilsLinux.h"

#include "support/KSAppFolders.h"
#include "support/KSFileSystem.h"

namespace kestrel {

KSFileUtils* createPlatformFileUtils()
{
    return new KSFileUtilsLinux();
}

std::string KSFileUtilsLinux::getWritablePath()
{
    return KSAppFolders::writableFolder();
}

std::string KSFileUtilsLinux::getDocumentPath()
{
    return getWritablePath();
}

bool KSFileUtilsLinux::isFileExist(const std::string& path)
{
    if (path.empty())
        return false;
    if (isAbsolutePath(path))
        return KSFileSystem::shared()->isRegularFile(path);
    return KSFileSystem::shared()->isRegularFile(KSAppFolders::resourceFolder() + path);
}

std::string KSFileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                                 const std::string& fileName)
{
    if (fileName.empty())
        return std::string();
    const std::string path = isAbsolutePath(directory) ? directory + fileName
                                                       : KSAppFolders::resourceFolder() + directory + fileName;
    return KSFileSystem::shared()->isRegularFile(path) ? path : std::string();
}

} // namespace kestrel
