#pragma once

#include "platform/KAPathResolver.h"

namespace KestrelAudio {
namespace platform {

// Resolves through the engine's file utilities and its resource folder.
class KAFileUtilsPathResolver : public KAPathResolver {
public:
    std::string fullPathForFilename(const std::string& name) override;
    std::string pathForResource(const std::string& name, const std::string& folder) override;
};

} // namespace platform
} // namespace KestrelAudio
