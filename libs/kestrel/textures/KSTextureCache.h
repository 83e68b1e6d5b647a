#pragma once

#include "base/KSObject.h"

#include <string>

namespace kestrel {

class KSDictionary;
class KSImage;
class KSTexture2D;

// The process-wide store of textures keyed by full path, so that everything
// naming the same picture shares one GL texture. The loader is chosen from
// the lower-cased name: PVR containers, ".pkm" (refused) or image files.
// Main thread only.
class KSTextureCache : public KSObject {
public:
    static KSTextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();

    ~KSTextureCache() override;
    bool init();

    // Null for a missing or unreadable file; nothing is cached then.
    KSTexture2D* addImage(const char* fileName);
    KSTexture2D* addPVRImage(const char* path);
    KSTexture2D* addETCImage(const char* path);
    // With a key the texture is cached (and autoreleased); without one the
    // caller owns a new, uncached texture.
    KSTexture2D* addUIImage(KSImage* image, const char* key);
    KSTexture2D* textureForKey(const char* fileName);
    void removeTexture(KSTexture2D* texture);
    void removeTextureForKey(const char* fileName);
    // Drops every texture that only the cache holds.
    void removeUnusedTextures();
    uint32_t count() const;

private:
    KSTextureCache() = default;
    std::string fullPath(const char* fileName) const;

    KSDictionary* m_pTextures = nullptr;
};

} // namespace kestrel
