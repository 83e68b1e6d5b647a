#pragma once

#include "platform/KAPathResolver.h"

namespace KestrelAudio {
namespace platform {

// Resolves bundle names against one resource folder on disk.
class KAFolderPathResolver : public KAPathResolver {
public:
    // root: the resource folder; empty means the working directory.
    explicit KAFolderPathResolver(std::string root);

    std::string fullPathForFilename(const std::string& name) override;
    std::string pathForResource(const std::string& name, const std::string& folder) override;

private:
    std::string m_root;
};

} // namespace platform
} // namespace KestrelAudio
