/*
 * Holds the process-wide resolver: an installed replacement when there is one, otherwise a
 * file-utilities resolver built on first use.
 */
#include "platform/KAPathResolver.h"

#include "platform/KAFileUtilsPathResolver.h"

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
    static KAFileUtilsPathResolver fileUtils;
    return &fileUtils;
}

void KAPathResolver::setShared(KAPathResolver* resolver)
{
    // Stored without ownership or locking; the caller keeps the resolver alive while it is
    // installed.
    g_installed = resolver;
}

} // namespace platform
} // namespace KestrelAudio
