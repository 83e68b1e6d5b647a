/*
 * Resolves resource names to full paths and reads files and zip entries into new[] buffers.
 * fullPathForFilename first maps a name through the optional lookup dictionary. It then tries
 * every search path with every resolution sub-folder in order and caches the first file that
 * exists, while absolute paths pass straight through. Changing the search paths, the resolution
 * order or the lookup dictionary clears that cache, because earlier answers may no longer hold.
 */
#include "support/KSFileUtils.h"

#include "base/KSDictionary.h"
#include "base/KSString.h"
#include "support/KSFileSystem.h"
#include "support/ZipUtils.h"

#include <minizip/unzip.h>

#include <cstdio>
#include <new>
#include <typeinfo>

namespace kestrel {

KSFileUtils* KSFileUtils::s_sharedFileUtils = nullptr;

namespace {
// Shared by every instance, so the setting outlives purgeFileUtils().
bool g_popupNotify = true;

std::string withSlash(const std::string& folder)
{
    // An empty folder stays empty, so an empty resolution entry means the search folder itself
    // rather than "/".
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + "/";
}
} // namespace

KSFileUtils* KSFileUtils::sharedFileUtils()
{
    if (!s_sharedFileUtils) {
        s_sharedFileUtils = createPlatformFileUtils();
        s_sharedFileUtils->init();
    }
    return s_sharedFileUtils;
}

void KSFileUtils::purgeFileUtils()
{
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

bool KSFileUtils::isPlainFileName(const std::string& name)
{
    // A std::string can hold '\0'; rejecting it keeps c_str() from cutting the name short, so the
    // name that was checked is the one that gets opened.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

KSFileUtils::KSFileUtils() = default;

KSFileUtils::~KSFileUtils()
{
    setFilenameLookupDictionary(nullptr);
}

bool KSFileUtils::init()
{
    // One search path, the default root, and one empty resolution entry, so a name is looked for
    // directly under the root.
    m_searchPathArray.assign(1, m_strDefaultResRootPath);
    m_searchResolutionsOrderArray.assign(1, std::string());
    return true;
}

void KSFileUtils::purgeCachedEntries()
{
    m_fullPathCache.clear();
}

unsigned char* KSFileUtils::getFileData(const char* fileName, const char* mode, size_t* size)
{
    if (size)
        *size = 0;
    // size is zeroed first so that every failure below leaves it at 0 whenever the caller passed
    // one.
    if (!fileName || !mode || !size)
        return nullptr;
    const std::string path = fullPathForFilename(fileName);
    // A directory or device has no length to read up front.
    if (!KSFileSystem::shared()->isRegularFile(path))
        return nullptr;
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (!file)
        return nullptr;
    unsigned char* buffer = nullptr;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    // Files larger than ZipUtils::kMaxOutputSize are refused instead of read, so both readers keep
    // the same size limit; ftell's -1 on failure also skips the read.
    if (length >= 0 && static_cast<unsigned long>(length) <= ZipUtils::kMaxOutputSize &&
        std::fseek(file, 0, SEEK_SET) == 0) {
        buffer = new (std::nothrow) unsigned char[static_cast<size_t>(length)];
        if (buffer) {
            // In a text mode fewer bytes than the length may arrive, so the size reported is the
            // count actually read.
            size_t got = std::fread(buffer, 1, static_cast<size_t>(length), file);
            if (std::ferror(file)) {
                delete[] buffer;
                buffer = nullptr;
            } else {
                *size = got;
            }
        }
    }
    std::fclose(file);
    return buffer;
}

unsigned char* KSFileUtils::getFileDataFromZip(const char* zipFilePath, const char* fileName, size_t* size)
{
    if (size)
        *size = 0;
    if (!zipFilePath || !*zipFilePath || !fileName || !size)
        return nullptr;
    unzFile archive = unzOpen(zipFilePath);
    if (!archive)
        return nullptr;
    unsigned char* buffer = nullptr;
    do {
        // The 1 asks minizip for a case-sensitive name match.
        if (unzLocateFile(archive, fileName, 1) != UNZ_OK)
            break;
        char entryName[260];
        unz_file_info info;
        if (unzGetCurrentFileInfo(archive, &info, entryName, sizeof entryName, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // The size is taken from the entry's header and checked before anything is allocated.
        if (info.uncompressed_size > ZipUtils::kMaxOutputSize)
            break;
        if (unzOpenCurrentFile(archive) != UNZ_OK)
            break;
        const size_t length = info.uncompressed_size;
        buffer = new (std::nothrow) unsigned char[length];
        // With no buffer, got is -1 and the entry is still closed below before the read fails.
        int got = buffer ? unzReadCurrentFile(archive, buffer, static_cast<unsigned>(length)) : -1;
        if (unzCloseCurrentFile(archive) != UNZ_OK || got < 0 || static_cast<size_t>(got) != length) {
            // Short or failed read, or a CRC mismatch reported on close.
            delete[] buffer;
            buffer = nullptr;
            break;
        }
        *size = length;
    } while (false);
    unzClose(archive);
    return buffer;
}

std::string KSFileUtils::fullPathForFilename(const char* fileName)
{
    if (!fileName)
        return std::string();
    const std::string name(fileName);
    if (isAbsolutePath(name))
        return name;
    // Only relative names are cached, keyed by the name as asked, before any lookup-dictionary
    // mapping.
    auto cached = m_fullPathCache.find(name);
    if (cached != m_fullPathCache.end())
        return cached->second;
    const std::string lookupName = getNewFilename(fileName);
    // Search paths form the outer loop, so every resolution folder of an earlier path wins over
    // all of a later one.
    for (const std::string& searchPath : m_searchPathArray) {
        for (const std::string& resolution : m_searchResolutionsOrderArray) {
            std::string found = getPathForFilename(lookupName, resolution, searchPath);
            if (!found.empty()) {
                m_fullPathCache[name] = found;
                return found;
            }
        }
    }
    // An unresolved name comes back unchanged and is not cached, so a file that appears later is
    // found on the next call.
    return name;
}

std::string KSFileUtils::fullPathFromRelativeFile(const char* fileName, const char* relativeFile)
{
    std::string relative = relativeFile ? relativeFile : "";
    size_t slash = relative.rfind('/');
    // The folder keeps its trailing '/': "maps/level1.plist" with "tiles.png" gives
    // "maps/tiles.png". The result is not checked for existence.
    std::string folder = slash == std::string::npos ? std::string() : relative.substr(0, slash + 1);
    return folder + getNewFilename(fileName);
}

void KSFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& order)
{
    m_fullPathCache.clear();
    m_searchResolutionsOrderArray.clear();
    bool hasEmpty = false;
    for (const std::string& name : order) {
        if (name.empty())
            hasEmpty = true;
        m_searchResolutionsOrderArray.push_back(withSlash(name));
    }
    // When no empty entry was given, one is added last so files outside every resolution folder
    // are still found: {"hd"} becomes {"hd/", ""}.
    if (!hasEmpty)
        m_searchResolutionsOrderArray.emplace_back();
}

void KSFileUtils::addSearchResolutionsOrder(const char* order)
{
    m_searchResolutionsOrderArray.emplace_back(order ? order : "");
}

const std::vector<std::string>& KSFileUtils::getSearchResolutionsOrder()
{
    return m_searchResolutionsOrderArray;
}

void KSFileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    m_fullPathCache.clear();
    m_searchPathArray.clear();
    bool hasRoot = false;
    for (const std::string& path : paths) {
        // Relative entries hang off the default root: with root "/res/", {"dlc"} becomes
        // {"/res/dlc/", "/res/"}.
        std::string full = isAbsolutePath(path) ? path : m_strDefaultResRootPath + path;
        full = withSlash(full);
        // The comparison comes after the slash is added, so an explicit "/res" counts as the root
        // and is not appended a second time.
        if (full == m_strDefaultResRootPath)
            hasRoot = true;
        m_searchPathArray.push_back(full);
    }
    if (!hasRoot)
        m_searchPathArray.push_back(m_strDefaultResRootPath);
}

const std::vector<std::string>& KSFileUtils::getSearchPaths()
{
    return m_searchPathArray;
}

bool KSFileUtils::isAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

void KSFileUtils::setPopupNotify(bool notify)
{
    g_popupNotify = notify;
}

bool KSFileUtils::isPopupNotify()
{
    return g_popupNotify;
}

std::string KSFileUtils::getPathForFilename(const std::string& fileName, const std::string& resolutionDirectory,
                                            const std::string& searchPath)
{
    std::string folder;
    std::string file = fileName;
    size_t slash = fileName.rfind('/');
    if (slash != std::string::npos) {
        // The name's own folder part goes before the resolution folder: "ui/btn.png" with "hd/"
        // under "/res/" tries "/res/ui/hd/btn.png".
        folder = fileName.substr(0, slash + 1);
        file = fileName.substr(slash + 1);
    }
    return getFullPathForDirectoryAndFilename(searchPath + folder + resolutionDirectory, file);
}

std::string KSFileUtils::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                            const std::string& fileName)
{
    std::string path = directory + fileName;
    return isFileExist(path) ? path : std::string();
}

int32_t KSFileUtils::getClassTypeInfo()
{
    // Hashes the name of KSFileUtils itself rather than the dynamic type, so subclasses report the
    // same value unless they override this.
    return ksHashTypeName(typeid(KSFileUtils).name());
}

std::string KSFileUtils::getNewFilename(const char* fileName)
{
    if (!fileName)
        return std::string();
    if (m_pFilenameLookupDict) {
        KSString* replacement = dynamic_cast<KSString*>(m_pFilenameLookupDict->objectForKey(std::string(fileName)));
        // An empty replacement string is ignored, and the name passes through unchanged.
        if (replacement && replacement->length() > 0)
            return replacement->getString();
    }
    return fileName;
}

void KSFileUtils::setFilenameLookupDictionary(KSDictionary* dictionary)
{
    m_fullPathCache.clear();
    // Retaining before releasing keeps the dictionary alive when the same one is set again.
    if (dictionary)
        dictionary->retain();
    if (m_pFilenameLookupDict)
        m_pFilenameLookupDict->release();
    m_pFilenameLookupDict = dictionary;
}

void KSFileUtils::loadFilenameLookupDictionaryFromFile(const char* fileName)
{
    const std::string path = fullPathForFilename(fileName);
    // Empty only for a null name; an unresolved name comes back as given and is still tried.
    if (path.empty())
        return;
    KSDictionary* dictionary = createKSDictionaryWithContentsOfFile(path);
    if (!dictionary)
        return;
    KSDictionary* metadata = dynamic_cast<KSDictionary*>(dictionary->objectForKey(std::string("metadata")));
    KSString* version = metadata ? dynamic_cast<KSString*>(metadata->objectForKey(std::string("version"))) : nullptr;
    // Only a version 1 lookup file is used; any other version, or none, leaves the current
    // dictionary in place.
    if (version && version->intValue() == 1) {
        KSDictionary* filenames = dynamic_cast<KSDictionary*>(dictionary->objectForKey(std::string("filenames")));
        if (filenames)
            setFilenameLookupDictionary(filenames);
    }
    // The filenames dictionary survives this release because setFilenameLookupDictionary retained
    // it.
    dictionary->release();
}

KSDictionary* KSFileUtils::createKSDictionaryWithContentsOfFile(const std::string&)
{
    return nullptr;
}

bool KSFileUtils::writeToFile(KSDictionary*, const std::string&)
{
    return false;
}

KSArray* KSFileUtils::createKSArrayWithContentsOfFile(const std::string&)
{
    return nullptr;
}

} // namespace kestrel
