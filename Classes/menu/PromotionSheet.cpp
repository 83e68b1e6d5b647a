/*
 * Manages a downloaded cross-promotion picture sheet (a plist and a texture) in the writable
 * folder. fetch downloads into ".new" names. adoptFreshPair moves a complete pair over the current
 * files. load validates each frame and registers only those that pass in the shared sprite-frame
 * cache. unload removes only frames that still point at the texture load used. m_frames and
 * m_texture link load to unload and are cleared together, so a PromotionSheet can be loaded again
 * after unloading.
 */
#include "menu/PromotionSheet.h"

#include "menu/MenuKit.h"
#include "platform/PlatformHooks.h"

#include "base/KSDictElement.h"
#include "base/KSDictionary.h"
#include "base/KSGeometryText.h"
#include "base/KSString.h"
#include "platform/KSLog.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTextureCache.h"

#include <cstdio>
#include <cstring>
#include <fstream>

using namespace kestrel;

namespace {

bool exists(const std::string& path)
{
    // A file counts as present when it can be opened for reading, even if it is empty.
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

// The frame's rectangle in the texture (format 2 and 3 keys); false when it
// has none or it leaves the texture.
bool fitsTexture(KSDictionary* frame, float width, float height)
{
    KSString* text = frame->valueForKey("frame");
    // Format 2 and 3 plists use different keys for the rectangle: "frame" first, then
    // "textureRect".
    if (!text || text->length() == 0)
        text = frame->valueForKey("textureRect");
    if (!text || text->length() == 0)
        return false;
    const KSRect rect = KSRectFromString(text->getCString());
    const KSString* rotated = frame->valueForKey("rotated");
    // A rotated frame lies sideways in the texture. For example, {{0,0},{100,50}} with rotated
    // true needs 50 pixels of width and 100 of height.
    const bool turned = rotated && (rotated->boolValue());
    const float w = turned ? rect.size.height : rect.size.width;
    const float h = turned ? rect.size.width : rect.size.height;
    return rect.origin.x >= 0 && rect.origin.y >= 0 && w > 0 && h > 0 && rect.origin.x + w <= width &&
           rect.origin.y + h <= height;
}

// The page reads "01.png".."09.png" only; any other name could replace a
// frame the rest of the game draws.
bool isPageFrame(const char* name)
{
    // Exactly six characters with '0' first and 1 to 9 second, so "00.png" and "10.png" are
    // rejected.
    return name && std::strlen(name) == 6 && name[0] == '0' && name[1] >= '1' && name[1] <= '9' &&
           std::strcmp(name + 2, ".png") == 0;
}

} // namespace

PromotionSheet::~PromotionSheet()
{
    if (m_frames)
        m_frames->release();
}

bool PromotionSheet::hasBothFiles() const
{
    return exists(plistPath()) && exists(texturePath());
}

void PromotionSheet::adoptFreshPair() const
{
    // The fresh names are the current paths with kFreshSuffix appended.
    const std::string plist = plistPath() + kFreshSuffix, texture = texturePath() + kFreshSuffix;
    // The pair is adopted only when both fresh files exist; a half-finished fetch leaves the
    // current pair untouched.
    if (!exists(plist) || !exists(texture))
        return;
    // The texture moves first. The || stops at the first failed rename, so if the texture cannot
    // move, the plist is not moved either.
    if (std::rename(texture.c_str(), texturePath().c_str()) != 0 ||
        std::rename(plist.c_str(), plistPath().c_str()) != 0)
        KSLog("cross-promotion sheet: cannot replace the downloaded pair");
}

void PromotionSheet::fetch() const
{
    const std::string plistUrl = MenuKit::contentUrl("/android/recommend/pic-hd.plist");
    const std::string textureUrl = MenuKit::contentUrl("/android/recommend/pic-hd.pvr.ksz");
    // An empty URL means there is no content server; nothing is removed or started.
    if (plistUrl.empty())
        return;
    const std::string plist = plistPath() + kFreshSuffix, texture = texturePath() + kFreshSuffix;
    // Leftover fresh files are deleted first, so a file from an earlier fetch cannot pair with one
    // from this fetch.
    std::remove(plist.c_str());
    std::remove(texture.c_str());
    downloadFile(plistUrl.c_str(), plist.c_str());
    downloadFile(textureUrl.c_str(), texture.c_str());
}

bool PromotionSheet::load()
{
    // Unloading first means a repeated load never keeps the previous frames or a second retain.
    unload();
    if (!hasBothFiles())
        return false;
    KSDictionary* sheet = KSDictionary::createWithContentsOfFile(plistPath().c_str());
    auto* frames = sheet ? dynamic_cast<KSDictionary*>(sheet->objectForKey("frames")) : nullptr;
    if (!frames)
        return false;
    // The texture always comes from the fixed sibling path, whatever texture the plist names.
    KSTexture2D* texture = KSTextureCache::sharedTextureCache()->addImage(texturePath().c_str());
    if (!texture) {
        KSLog("cross-promotion sheet: the texture does not load");
        return false;
    }
    const KSSize size = texture->getContentSizeInPixels();
    KSSpriteFrameCache* cache = KSSpriteFrameCache::sharedSpriteFrameCache();
    KSDictionary* usable = KSDictionary::create();
    KSDictionary* usableFrames = KSDictionary::create();
    KSDictElement* element = nullptr;
    KS_DICT_FOREACH(frames, element)
    {
        auto* frame = dynamic_cast<KSDictionary*>(element->getObject());
        const char* name = element->getStrKey();
        // A name already in the cache belongs to a sheet this one must not replace or remove.
        if (frame && isPageFrame(name) && !cache->spriteFrameByName(name) &&
            fitsTexture(frame, size.width, size.height))
            usableFrames->setObject(frame, name);
        else
            KSLog("cross-promotion sheet: frame %s dropped", name);
    }
    // When no frame survives, the texture is taken out of the cache again, so a failed load leaves
    // nothing behind.
    if (usableFrames->count() == 0) {
        KSTextureCache::sharedTextureCache()->removeTexture(texture);
        return false;
    }
    usable->setObject(usableFrames, "frames");
    // Metadata is copied so the cache reads the same plist format as the original sheet.
    if (KSObject* metadata = sheet->objectForKey("metadata"))
        usable->setObject(metadata, "metadata");
    cache->addSpriteFramesWithDictionary(usable, texture);
    m_frames = usable;
    // The retain keeps the filtered dictionary alive until unload releases it; m_texture lets
    // unload recognise its own frames.
    m_frames->retain();
    m_texture = texture;
    return true;
}

void PromotionSheet::unload()
{
    if (m_frames) {
        KSSpriteFrameCache* cache = KSSpriteFrameCache::sharedSpriteFrameCache();
        auto* frames = dynamic_cast<KSDictionary*>(m_frames->objectForKey("frames"));
        KSDictElement* element = nullptr;
        KS_DICT_FOREACH(frames, element)
        {
            // Only a frame still drawn from this sheet's texture is ours to remove.
            KSSpriteFrame* cached = cache->spriteFrameByName(element->getStrKey());
            // A frame of the same name that now points at another texture belongs to someone else
            // and stays.
            if (cached && cached->getTexture() == m_texture)
                cache->removeSpriteFrameByName(element->getStrKey());
        }
        m_frames->release();
        m_frames = nullptr;
    }
    if (m_texture) {
        // The texture is removed by its path key, the same key addImage used in load.
        KSTextureCache::sharedTextureCache()->removeTextureForKey(texturePath().c_str());
        m_texture = nullptr;
    }
}
