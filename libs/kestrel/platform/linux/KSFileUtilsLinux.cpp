/*
 * Supplies the Linux file utilities used by the rest of the engine, where relative names resolve
 * against the resource folder and writes go to the writable folder. `createPlatformFileUtils`
 * hands out a new `KSFileUtilsLinux` that the caller owns. Existence checks and directory lookups
 * build a candidate path and accept it only if `KSFileSystem` reports a regular file.
 * Property-list loading reads the whole file through `getFileData`, parses it with
 * `KSPropertyList` and frees the raw bytes.
 */
#include "platform/linux/KSFileUtilsLinux.h"

#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "support/KSAppFolders.h"
#include "support/KSFileSystem.h"
#include "support/KSPropertyList.h"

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
    // The document path is the same folder as the writable path.
    return getWritablePath();
}

bool KSFileUtilsLinux::isFileExist(const std::string& path)
{
    if (path.empty())
        return false;
    // An absolute path is tested as given; any other path is appended to the resource folder with
    // no separator added.
    if (isAbsolutePath(path))
        return KSFileSystem::shared()->isRegularFile(path);
    return KSFileSystem::shared()->isRegularFile(KSAppFolders::resourceFolder() + path);
}

std::string KSFileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                                 const std::string& fileName)
{
    if (fileName.empty())
        return std::string();
    // Returns an empty string both for an empty file name and for a candidate that is not a
    // regular file, so callers cannot tell the two apart.
    const std::string path = isAbsolutePath(directory) ? directory + fileName
                                                       : KSAppFolders::resourceFolder() + directory + fileName;
    return KSFileSystem::shared()->isRegularFile(path) ? path : std::string();
}

KSDictionary* KSFileUtilsLinux::createKSDictionaryWithContentsOfFile(const std::string& fileName)
{
    size_t size = 0;
    unsigned char* data = getFileData(fileName.c_str(), "rb", &size);
    KSDictionary* dictionary = KSPropertyList::createDictionaryFromData(reinterpret_cast<const char*>(data), size);
    // The parser has finished with the bytes by this point, so the buffer from `getFileData` is
    // released with `delete[]` here. The returned dictionary may be null.
    delete[] data;
    return dictionary;
}

bool KSFileUtilsLinux::writeToFile(KSDictionary* dictionary, const std::string& path)
{
    const std::string text = KSPropertyList::textOfDictionary(dictionary);
    return KSFileSystem::shared()->replaceFile(path, text.data(), text.size());
}

KSArray* KSFileUtilsLinux::createKSArrayWithContentsOfFile(const std::string& fileName)
{
    size_t size = 0;
    unsigned char* data = getFileData(fileName.c_str(), "rb", &size);
    KSArray* array = KSPropertyList::createArrayFromData(reinterpret_cast<const char*>(data), size);
    delete[] data;
    // Unlike the dictionary loader, this one never returns null: a failed parse yields a new empty
    // array.
    return array ? array : new KSArray();
}

} // namespace kestrel
