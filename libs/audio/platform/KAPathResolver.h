#pragma once

#include <string>

namespace KestrelAudio {
namespace platform {

// Where the audio engine finds bundle resources. The engine's file utilities
// stand behind the default; tests install their own folder.
class KAPathResolver {
public:
    virtual ~KAPathResolver() = default;

    // The full path the file utilities give a file name; the name unchanged
    // when it resolves nowhere.
    virtual std::string fullPathForFilename(const std::string& name) = 0;

    // The full path of resource "name" in the bundle folder "folder" (empty
    // for the top), or an empty text when the bundle has no such file.
    virtual std::string pathForResource(const std::string& name, const std::string& folder) = 0;

    // The installed resolver (the default one unless replaced).
    static KAPathResolver* shared();
    // Installs a replacement (not owned); null restores the default.
    static void setShared(KAPathResolver* resolver);
};

} // namespace platform
} // namespace KestrelAudio
