/*
 * Creates autoreleased definitions for obstacles and still objects. initObjects sets the common
 * fields and rejects a null key or format, and only then are hp and gold stored.
 */
#include "defs/ObjectDefine.h"

ObjectDefine* ObjectDefine::create(int hp, int gold, int flag, int levels, int id, kestrel::KSSize size,
                                   const char* key, const char* frameFormat)
{
    ObjectDefine* define = new ObjectDefine();
    if (!define->init(hp, gold, flag, levels, id, size, key, frameFormat)) {
        // Deleted directly on failure because it was not yet autoreleased.
        delete define;
        return nullptr;
    }
    define->autorelease();
    return define;
}

bool ObjectDefine::init(int hpValue, int goldValue, int flagValue, int levelCount, int idValue,
                        kestrel::KSSize sizeValue, const char* keyText, const char* format)
{
    if (!initObjects(flagValue, levelCount, idValue, sizeValue, keyText, format))
        return false;
    hp = hpValue;
    gold = goldValue;
    return true;
}
