#pragma once

#include "base/TypeInfo.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace kestrel {

class KSArray;
class KSDictionary;

// Turns resource names into paths and paths into bytes: ordered search paths
// and resolution sub-folders, an optional filename lookup dictionary, a cache
// of resolved names, whole-file and zip-entry reads, the writable folder and
// property-list conversion. Main thread only.
class KSFileUtils : public TypeInfo {
public:
    static KSFileUtils* sharedFileUtils();
    static void purgeFileUtils();

    // True for a bare file name that stays inside the folder it is joined to
    // (no '/', not "." or ".."). Names taken from downloaded content must pass.
    static bool isPlainFileName(const std::string& name);

    ~KSFileUtils() override;

    int32_t getClassTypeInfo() override;

    virtual void purgeCachedEntries();
    // The whole file in a new[] buffer (no terminator) and its size; null and
    // size 0 for a missing, unreadable or non-regular file.
    virtual unsigned char* getFileData(const char* fileName, const char* mode, size_t* size);
    // One entry of a zip archive in a new[] buffer; null and size 0 on failure.
    virtual unsigned char* getFileDataFromZip(const char* zipFilePath, const char* fileName, size_t* size);
    virtual std::string fullPathForFilename(const char* fileName);
    virtual void loadFilenameLookupDictionaryFromFile(const char* fileName);
    virtual void setFilenameLookupDictionary(KSDictionary* dictionary);
    virtual std::string fullPathFromRelativeFile(const char* fileName, const char* relativeFile);
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& order);
    virtual void addSearchResolutionsOrder(const char* order);
    virtual const std::vector<std::string>& getSearchResolutionsOrder();
    virtual void setSearchPaths(const std::vector<std::string>& paths);
    virtual const std::vector<std::string>& getSearchPaths();
    virtual std::string getWritablePath() = 0;
    virtual bool isFileExist(const std::string& path) = 0;
    virtual bool isAbsolutePath(const std::string& path);
    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify();
    virtual bool init();

    // A new dictionary (one reference for the caller) from a property list;
    // null when the file cannot be read.
    virtual KSDictionary* createKSDictionaryWithContentsOfFile(const std::string& fileName);
    // Writes the dictionary as a property list to the path as given.
    virtual bool writeToFile(KSDictionary* dictionary, const std::string& path);
    // A new array (one reference for the caller); empty, never null, when the
    // file cannot be read.
    virtual KSArray* createKSArrayWithContentsOfFile(const std::string& fileName);

protected:
    KSFileUtils();

    virtual std::string getNewFilename(const char* fileName);
    virtual std::string getPathForFilename(const std::string& fileName, const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                           const std::string& fileName);

    KSDictionary* m_pFilenameLookupDict = nullptr;
    std::vector<std::string> m_searchResolutionsOrderArray;
    std::vector<std::string> m_searchPathArray;
    std::string m_strDefaultResRootPath;
    std::map<std::string, std::string> m_fullPathCache;

    static KSFileUtils* s_sharedFileUtils;
};

// Made by the platform layer.
KSFileUtils* createPlatformFileUtils();

} // namespace kestrel
