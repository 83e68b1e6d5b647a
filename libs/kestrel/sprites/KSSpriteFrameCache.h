#pragma once

#include "base/KSObject.h"

#include <set>
#include <string>

namespace kestrel {

class KSArray;
class KSDictionary;
class KSSpriteFrame;
class KSTexture2D;

// The process-wide table of sprite frames by name, filled from sprite-sheet
// property lists (format versions 0 to 3), with alias names, the sheets
// already loaded, and a keep list of frames that survive every purge.
class KSSpriteFrameCache : public KSObject {
public:
    ~KSSpriteFrameCache() override;

    static KSSpriteFrameCache* sharedSpriteFrameCache();
    static void purgeSharedSpriteFrameCache();

    bool init();

    // Loads a sheet once; a sheet whose texture cannot be loaded adds nothing
    // and is tried again on the next call.
    void addSpriteFramesWithFile(const char* plist);
    // Adds the frames of a sheet already read; names already cached are kept.
    void addSpriteFramesWithDictionary(KSDictionary* dictionary, KSTexture2D* texture);

    // By name, then by alias; null when neither is known.
    KSSpriteFrame* spriteFrameByName(const char* name);

    void removeSpriteFrameByName(const char* name);
    void removeSpriteFramesFromFile(const char* plist);
    void removeSpriteFramesFromDictionary(KSDictionary* dictionary);
    // Drops every frame that only the cache holds.
    void removeUnusedSpriteFrames();
    // Every cached frame of the texture survives purges from now on.
    void keepSpriteFramesOfTexture(KSTexture2D* texture);

private:
    KSSpriteFrameCache() = default;

    // The sheet's dictionary, one reference for the caller; null when the
    // file cannot be read.
    static KSDictionary* readSheet(const char* plist);
    static std::string texturePathForSheet(KSDictionary* sheet, const std::string& plist);
    static KSSpriteFrame* newFrame(KSDictionary* frameDictionary, int format, KSTexture2D* texture);

    KSDictionary* m_pSpriteFrames = nullptr;
    KSDictionary* m_pSpriteFramesAliases = nullptr;
    KSArray* m_pKeptFrames = nullptr;
    std::set<std::string> m_loadedFileNames;

    static KSSpriteFrameCache* s_pSharedSpriteFrameCache;
};

} // namespace kestrel
