#include "platform/KAPathResolver.h"

#include "platform/KAFolderPathResolver.h"

namespace KestrelAudio {
namespace platform {

namespace {
KAPathResolver* g_installed = nullptr;
}

KAPathResolver* KAPathResolver::shared()
{
    if (g_installed) {
        return g_installed;
    }
    static KAFolderPathResolver workingDirectory{std::string()};
    return &workingDirectory;
}

void KAPathResolver::setShared(KAPathResolver* resolver)
{
    g_installed = resolver;
}

} // namespace platform
} // namespace KestrelAudio
