// Sprite-sheet property lists from outside (the downloaded sheet): every
// frame the cache makes from them is looked up and removed again.
#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSPoolManager.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"
#include "support/KSPropertyList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KSDictionary* sheet = KSPropertyList::createDictionaryFromData(reinterpret_cast<const char*>(data), size);
    if (!sheet)
        return 0;
    KSSpriteFrameCache* cache = KSSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithDictionary(sheet, nullptr);
    if (KSDictionary* frames = dynamic_cast<KSDictionary*>(sheet->objectForKey(std::string("frames")))) {
        KSDictElement* element = nullptr;
        KS_DICT_FOREACH(frames, element)
        {
            if (KSSpriteFrame* frame = cache->spriteFrameByName(element->getStrKey())) {
                KSObject* copy = frame->copy();
                copy->release();
            }
        }
    }
    cache->removeSpriteFramesFromDictionary(sheet);
    cache->removeUnusedSpriteFrames();
    sheet->release();
    KSSpriteFrameCache::purgeSharedSpriteFrameCache();
    KSPoolManager::sharedPoolManager()->pop();
    return 0;
}
