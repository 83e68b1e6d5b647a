#pragma once

#include <string>

namespace KestrelAudio {
namespace platform {

class KAUtilities {
public:
    // An absolute path unchanged; otherwise the bundle path of the resource
    // named by the last component inside the folder of the others, or the
    // path unchanged when the bundle has no such resource.
    static std::string fullPathFromRelativePath(const std::string& path);
};

} // namespace platform
} // namespace KestrelAudio
