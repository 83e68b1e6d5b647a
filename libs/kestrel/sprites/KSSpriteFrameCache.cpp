/*
 * Keeps a process-wide table from frame names to sprite frames, filled from sprite-sheet property
 * lists. addSpriteFramesWithFile reads a sheet and loads its texture, then
 * addSpriteFramesWithDictionary builds one frame per entry through newFrame. A second table maps
 * alias names to frame names and is consulted only after a direct lookup misses. m_loadedFileNames
 * lets repeat loads skip a sheet, and it is cleared whenever frames are removed by name or as
 * unused, because any sheet may then have lost frames. Frames placed in the keep list by
 * keepSpriteFramesOfTexture are passed over by removeUnusedSpriteFrames.
 */
#include "sprites/KSSpriteFrameCache.h"

#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSGeometryText.h"
#include "base/KSMacros.h"
#include "base/KSString.h"
#include "platform/KSLog.h"
#include "sprites/KSSpriteFrame.h"
#include "support/KSFileUtils.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTextureCache.h"

#include <cstdlib>
#include <vector>

namespace kestrel {

KSSpriteFrameCache* KSSpriteFrameCache::s_pSharedSpriteFrameCache = nullptr;

KSSpriteFrameCache::~KSSpriteFrameCache()
{
    KS_SAFE_RELEASE(m_pSpriteFrames);
    KS_SAFE_RELEASE(m_pSpriteFramesAliases);
    KS_SAFE_RELEASE(m_pKeptFrames);
}

KSSpriteFrameCache* KSSpriteFrameCache::sharedSpriteFrameCache()
{
    // The cache is created and initialised on first use; after purgeSharedSpriteFrameCache, the
    // next call builds a fresh, empty cache.
    if (!s_pSharedSpriteFrameCache) {
        s_pSharedSpriteFrameCache = new KSSpriteFrameCache();
        s_pSharedSpriteFrameCache->init();
    }
    return s_pSharedSpriteFrameCache;
}

void KSSpriteFrameCache::purgeSharedSpriteFrameCache()
{
    KS_SAFE_RELEASE_NULL(s_pSharedSpriteFrameCache);
}

bool KSSpriteFrameCache::init()
{
    m_pSpriteFrames = new KSDictionary();
    m_pSpriteFramesAliases = new KSDictionary();
    m_pKeptFrames = new KSArray();
    m_loadedFileNames.clear();
    return true;
}

KSDictionary* KSSpriteFrameCache::readSheet(const char* plist)
{
    if (!plist)
        return nullptr;
    const std::string path = KSFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    return KSDictionary::createWithContentsOfFileThreadSafe(path.c_str());
}

std::string KSSpriteFrameCache::texturePathForSheet(KSDictionary* sheet, const std::string& plist)
{
    KSFileUtils* files = KSFileUtils::sharedFileUtils();
    KSDictionary* metadata = dynamic_cast<KSDictionary*>(sheet->objectForKey(std::string("metadata")));
    const std::string textureName = metadata ? metadata->valueForKey("textureFileName")->getString() : "";
    if (!textureName.empty()) {
        // Sheets in the writable folder were downloaded: their texture must
        // sit beside them, whatever name the sheet gives.
        const std::string sheetPath = files->fullPathForFilename(plist.c_str());
        const std::string writable = files->getWritablePath();
        // The sheet counts as downloaded when its full path starts with the writable folder; an
        // empty writable path never matches.
        const bool downloaded = !writable.empty() && sheetPath.compare(0, writable.size(), writable) == 0;
        if (!downloaded || KSFileUtils::isPlainFileName(textureName))
            return files->fullPathFromRelativeFile(textureName.c_str(), plist.c_str());
        KSLog("sprite sheet %s: texture name \"%s\" refused", plist.c_str(), textureName.c_str());
    }
    // This is the fallback when the sheet names no texture or its name is refused: the sheet path
    // with its extension replaced by .png. A dot counts only when it comes after the last slash,
    // so ui/icons.plist gives ui/icons.png, while packs.v2/icons gives packs.v2/icons.png.
    const size_t dot = plist.rfind('.');
    const size_t slash = plist.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return plist + ".png";
    return plist.substr(0, dot) + ".png";
}

void KSSpriteFrameCache::addSpriteFramesWithFile(const char* plist)
{
    // The set is keyed by the argument as given, so one sheet named by two different path strings
    // is read twice.
    if (!plist || m_loadedFileNames.count(plist) != 0)
        return;
    KSDictionary* sheet = readSheet(plist);
    if (!sheet)
        return;
    const std::string texturePath = texturePathForSheet(sheet, plist);
    KSTexture2D* texture = KSTextureCache::sharedTextureCache()->addImage(texturePath.c_str());
    if (texture) {
        addSpriteFramesWithDictionary(sheet, texture);
        // The sheet is recorded only after its texture loaded, so a missing texture lets a later
        // call try again.
        m_loadedFileNames.insert(plist);
    }
    // Gives back the reference readSheet handed to the caller.
    sheet->release();
}

KSSpriteFrame* KSSpriteFrameCache::newFrame(KSDictionary* frame, int format, KSTexture2D* texture)
{
    auto text = [frame](const char* key) { return frame->valueForKey(key); };
    KSRect rect;
    bool rotated = false;
    KSPoint offset;
    KSSize sourceSize;
    // Format 0 has separate numeric fields, while 1 and 2 use string fields parsed by the
    // KS*FromString helpers, and only 2 carries a rotated flag. Format 3 takes the position from
    // textureRect but the size from spriteSize: a textureRect at (2, 4) sized 40 by 30 with a
    // spriteSize of 38 by 28 gives (2, 4, 38, 28).
    switch (format) {
    case 0:
        rect = KSRect(text("x")->floatValue(), text("y")->floatValue(), text("width")->floatValue(),
                      text("height")->floatValue());
        offset = KSPoint(text("offsetX")->floatValue(), text("offsetY")->floatValue());
        // Negative original sizes are taken as their absolute value, so -64 reads as 64.
        sourceSize = KSSize(static_cast<float>(std::abs(text("originalWidth")->intValue())),
                            static_cast<float>(std::abs(text("originalHeight")->intValue())));
        break;
    case 1:
    case 2:
        rect = KSRectFromString(text("frame")->getCString());
        if (format == 2)
            rotated = text("rotated")->boolValue();
        offset = KSPointFromString(text("offset")->getCString());
        sourceSize = KSSizeFromString(text("sourceSize")->getCString());
        break;
    case 3: {
        const KSSize spriteSize = KSSizeFromString(text("spriteSize")->getCString());
        offset = KSPointFromString(text("spriteOffset")->getCString());
        sourceSize = KSSizeFromString(text("spriteSourceSize")->getCString());
        const KSRect textureRect = KSRectFromString(text("textureRect")->getCString());
        rotated = text("textureRotated")->boolValue();
        rect = KSRect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
        break;
    }
    default:
        return nullptr;
    }
    // The frame comes back with one reference for the caller. The result is null only for an
    // unknown format, which addSpriteFramesWithDictionary rules out before calling.
    KSSpriteFrame* spriteFrame = new KSSpriteFrame();
    spriteFrame->initWithTexture(texture, rect, rotated, offset, sourceSize);
    return spriteFrame;
}

void KSSpriteFrameCache::addSpriteFramesWithDictionary(KSDictionary* dictionary, KSTexture2D* texture)
{
    if (!dictionary)
        return;
    KSDictionary* metadata = dynamic_cast<KSDictionary*>(dictionary->objectForKey(std::string("metadata")));
    KSDictionary* frames = dynamic_cast<KSDictionary*>(dictionary->objectForKey(std::string("frames")));
    // A sheet without metadata is read as format 0.
    const int format = metadata ? metadata->valueForKey("format")->intValue() : 0;
    if (!frames || frames->count() == 0)
        return;
    if (format < 0 || format > 3) {
        KSLog("sprite sheet format %d not supported", format);
        return;
    }
    KSDictElement* element = nullptr;
    KS_DICT_FOREACH(frames, element)
    {
        const std::string name = element->getStrKey();
        KSDictionary* frameDictionary = dynamic_cast<KSDictionary*>(element->getObject());
        // A name already in the table keeps its first frame, so reloading a sheet, or loading a
        // second sheet with the same names, changes nothing for those names.
        if (!frameDictionary || m_pSpriteFrames->objectForKey(name))
            continue;
        if (format == 3) {
            // Each alias maps to a string holding the frame name. One KSString is shared by all of
            // this frame's aliases, and the local reference is dropped once they are set.
            if (KSArray* aliases = dynamic_cast<KSArray*>(frameDictionary->objectForKey(std::string("aliases")))) {
                KSString* frameName = new KSString(name);
                KSObject* alias = nullptr;
                KS_ARRAY_FOREACH(aliases, alias)
                {
                    if (KSString* aliasName = dynamic_cast<KSString*>(alias))
                        m_pSpriteFramesAliases->setObject(frameName, aliasName->getString());
                }
                frameName->release();
            }
        }
        KSSpriteFrame* spriteFrame = newFrame(frameDictionary, format, texture);
        m_pSpriteFrames->setObject(spriteFrame, name);
        // Gives up the reference newFrame returned; the frame lives on in the table.
        spriteFrame->release();
    }
}

KSSpriteFrame* KSSpriteFrameCache::spriteFrameByName(const char* name)
{
    if (!name)
        return nullptr;
    // A real frame name wins over an alias of the same name, and an alias whose frame has been
    // removed yields null.
    KSSpriteFrame* frame = dynamic_cast<KSSpriteFrame*>(m_pSpriteFrames->objectForKey(std::string(name)));
    if (frame)
        return frame;
    if (KSString* target = dynamic_cast<KSString*>(m_pSpriteFramesAliases->objectForKey(std::string(name))))
        return dynamic_cast<KSSpriteFrame*>(m_pSpriteFrames->objectForKey(target->getString()));
    return nullptr;
}

void KSSpriteFrameCache::removeSpriteFrameByName(const char* name)
{
    if (!name)
        return;
    // When name is an alias, the frame it points to is removed while the alias entry itself stays;
    // an alias is checked before a frame of the same name.
    if (KSString* target = dynamic_cast<KSString*>(m_pSpriteFramesAliases->objectForKey(std::string(name))))
        m_pSpriteFrames->removeObjectForKey(target->getString());
    else
        m_pSpriteFrames->removeObjectForKey(std::string(name));
    // Any sheet may now be incomplete: every sheet is read again next time.
    m_loadedFileNames.clear();
}

void KSSpriteFrameCache::removeSpriteFramesFromFile(const char* plist)
{
    KSDictionary* sheet = readSheet(plist);
    if (!sheet)
        return;
    removeSpriteFramesFromDictionary(sheet);
    // Only this sheet is marked unread, unlike removal by name, which clears every sheet.
    m_loadedFileNames.erase(plist);
    sheet->release();
}

void KSSpriteFrameCache::removeSpriteFramesFromDictionary(KSDictionary* dictionary)
{
    KSDictionary* frames = dictionary ? dynamic_cast<KSDictionary*>(dictionary->objectForKey(std::string("frames")))
                                      : nullptr;
    if (!frames)
        return;
    // Only names present in the table are collected; names the sheet lists but the cache lacks are
    // left out.
    KSArray* keys = KSArray::create();
    KSDictElement* element = nullptr;
    KS_DICT_FOREACH(frames, element)
    {
        if (m_pSpriteFrames->objectForKey(std::string(element->getStrKey())))
            keys->addObject(KSString::create(element->getStrKey()));
    }
    m_pSpriteFrames->removeObjectsForKeys(keys);
}

void KSSpriteFrameCache::removeUnusedSpriteFrames()
{
    // Collect first: the table must not change while it is walked.
    std::vector<std::string> unused;
    KSDictElement* element = nullptr;
    KS_DICT_FOREACH(m_pSpriteFrames, element)
    {
        // A count of 1 means the table's own reference is the only one. A frame also held by a
        // sprite or by the keep list has a higher count and stays.
        if (element->getObject()->retainCount() == 1)
            unused.emplace_back(element->getStrKey());
    }
    for (const std::string& name : unused)
        m_pSpriteFrames->removeObjectForKey(name);
    // Any removal may leave a sheet partly loaded, so every sheet is read again next time.
    if (!unused.empty())
        m_loadedFileNames.clear();
}

void KSSpriteFrameCache::keepSpriteFramesOfTexture(KSTexture2D* texture)
{
    KSDictElement* element = nullptr;
    KS_DICT_FOREACH(m_pSpriteFrames, element)
    {
        // The key is a table entry, so this returns that same frame, and getTexture then gives the
        // texture the frame holds.
        KSSpriteFrame* frame = spriteFrameByName(element->getStrKey());
        // containsObject keeps each frame in the list only once, however often this is called.
        if (frame && frame->getTexture() == texture && !m_pKeptFrames->containsObject(frame))
            m_pKeptFrames->addObject(frame);
    }
}

} // namespace kestrel
