/*
 * Turns a relative resource path into a full one. It splits the path on slashes and asks the
 * shared path resolver for the last part inside the folder the other parts form.
 */
#include "platform/KAUtilities.h"

#include "platform/KAPathResolver.h"

#include <vector>

namespace KestrelAudio {
namespace platform {

std::string KAUtilities::fullPathFromRelativePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        // Empty pieces from doubled or trailing slashes are skipped, so "sfx//hit.wav/" yields sfx
        // and hit.wav.
        if (end > start) {
            components.push_back(path.substr(start, end - start));
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    // Only an empty path gets here, since a path starting with a slash returned earlier.
    if (components.empty()) {
        return path;
    }
    const std::string name = components.back();
    components.pop_back();
    std::string folder;
    for (const std::string& component : components) {
        if (!folder.empty()) {
            folder += '/';
        }
        folder += component;
    }
    // For "sounds/fx/boom.wav" the name is boom.wav and the folder sounds/fx; an empty result
    // falls back to the input.
    const std::string found = KAPathResolver::shared()->pathForResource(name, folder);
    return found.empty() ? path : found;
}

} // namespace platform
} // namespace KestrelAudio
