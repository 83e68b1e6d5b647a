#pragma once

#include "support/KSFileUtils.h"

namespace kestrel {

// File utilities over the resource folder (read-only, in place of an
// application bundle) and the writable folder.
class KSFileUtilsLinux : public KSFileUtils {
public:
    std::string getWritablePath() override;
    std::string getDocumentPath();
    bool isFileExist(const std::string& path) override;

    KSDictionary* createKSDictionaryWithContentsOfFile(const std::string& fileName) override;
    bool writeToFile(KSDictionary* dictionary, const std::string& path) override;
    KSArray* createKSArrayWithContentsOfFile(const std::string& fileName) override;

protected:
    std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                   const std::string& fileName) override;
};

} // namespace kestrel
