/*
 * Creates autoreleased monster definitions. The shared fields go through initObjects, which fails
 * on a missing key or frame format, and only after that are hp, gold, frame count, delay and speed
 * set.
 */
#include "defs/MonsterDefine.h"

MonsterDefine* MonsterDefine::create(int hp, int gold, int flag, int levels, int id, kestrel::KSSize size,
                                     const char* key, const char* frameFormat, int frameCount, double frameDelay,
                                     int speed)
{
    MonsterDefine* define = new MonsterDefine();
    if (!define->init(hp, gold, flag, levels, id, size, key, frameFormat, frameCount, frameDelay, speed)) {
        // Deleted directly on failure because it was not yet autoreleased.
        delete define;
        return nullptr;
    }
    define->autorelease();
    return define;
}

bool MonsterDefine::init(int hpValue, int goldValue, int flagValue, int levelCount, int idValue,
                         kestrel::KSSize sizeValue, const char* keyText, const char* format, int frames,
                         double delay, int speedValue)
{
    if (!initObjects(flagValue, levelCount, idValue, sizeValue, keyText, format))
        return false;
    hp = hpValue;
    gold = goldValue;
    frameCount = frames;
    frameDelay = delay;
    speed = speedValue;
    return true;
}
