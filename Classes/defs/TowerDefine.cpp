/*
 * Builds tower definitions and answers their per-level lookups. create checks the texts first,
 * then retains the six lists and copies the three extra texts into new KSString objects before
 * autoreleasing; the destructor releases exactly those references. The per-level getters turn a
 * level counted from 1 into an index counted from 0 and read it through integerAt. integerAt
 * answers 0 for an absent list, a negative index or an entry that is not a KSInteger. getPrice
 * passes its index through unchanged.
 */
#include "defs/TowerDefine.h"

#include "base/KSArray.h"
#include "base/KSInteger.h"
#include "defs/ExPower.h"

namespace {

// Takes a reference on a list that may be null and hands it back, so create can store each
// optional list in one line.
kestrel::KSArray* retained(kestrel::KSArray* list)
{
    if (list != nullptr)
        list->retain();
    return list;
}

// Nulls the field through the reference parameter after releasing, so a second call on the same
// field does nothing.
void releaseList(kestrel::KSArray*& list)
{
    if (list != nullptr)
        list->release();
    list = nullptr;
}

void releaseText(kestrel::KSString*& text)
{
    if (text != nullptr)
        text->release();
    text = nullptr;
}

} // namespace

TowerDefine* TowerDefine::create(int flag, int levels, int id, kestrel::KSSize size, const char* key,
                                 const char* frameFormat, kestrel::KSArray* damageList, kestrel::KSArray* effectList,
                                 kestrel::KSArray* intervalList, kestrel::KSArray* rangeList,
                                 kestrel::KSArray* priceList, kestrel::KSArray* spinList, int speed,
                                 double frameDelay, int frameCount, const char* projectileFormat, double timeA,
                                 int countA, double fadeTime, double timeB, int countB, double tickTime, int turn,
                                 double fireDelay, int fireCount, const char* sound, const char* sheet)
{
    // Until autorelease below, this object belongs only to this function, so the failure path
    // deletes it directly.
    TowerDefine* define = new TowerDefine();
    // initObjects covers key and frameFormat; the other three texts are checked here because they
    // are copied into new KSString objects below. For example, a null sound returns null before
    // any list is retained.
    if (!define->initObjects(flag, levels, id, size, key, frameFormat) || projectileFormat == nullptr ||
        sound == nullptr || sheet == nullptr) {
        delete define;
        return nullptr;
    }
    // Lists are retained only after every check has passed, so the failure path above has nothing
    // to release.
    define->damages = retained(damageList);
    define->effects = retained(effectList);
    define->fireIntervals = retained(intervalList);
    define->ranges = retained(rangeList);
    define->prices = retained(priceList);
    define->projectileSpins = retained(spinList);
    define->projectileSpeed = speed;
    define->projectileFrameDelay = frameDelay;
    define->projectileFrameCount = frameCount;
    define->projectileFrames = new kestrel::KSString(projectileFormat);
    define->effectTimeA = timeA;
    define->effectCountA = countA;
    define->effectFadeTime = fadeTime;
    define->effectTimeB = timeB;
    define->effectCountB = countB;
    define->effectTickTime = tickTime;
    define->turretTurn = turn;
    define->fireFrameDelay = fireDelay;
    define->fireFrameCount = fireCount;
    define->fireSound = new kestrel::KSString(sound);
    define->sheetPath = new kestrel::KSString(sheet);
    // The caller gets an autoreleased object and must retain it to keep it past the current pool.
    define->autorelease();
    return define;
}

TowerDefine::~TowerDefine()
{
    // Each release pairs with a retained() or new in create; null fields are skipped.
    releaseList(damages);
    releaseList(effects);
    releaseList(fireIntervals);
    releaseList(ranges);
    releaseList(prices);
    releaseList(projectileSpins);
    releaseText(projectileFrames);
    releaseText(fireSound);
    releaseText(sheetPath);
}

int TowerDefine::integerAt(const kestrel::KSArray* list, int index)
{
    if (list == nullptr || index < 0)
        return 0;
    // A non-KSInteger entry fails the dynamic_cast and yields 0 rather than a bad read.
    auto* value = dynamic_cast<kestrel::KSInteger*>(list->objectAtIndex(static_cast<uint32_t>(index)));
    return value != nullptr ? value->getValue() : 0;
}

int TowerDefine::getDamage(int level) const
{
    // Level 1 reads entry 0; level 0 gives index -1, which integerAt answers with 0.
    return integerAt(damages, level - 1);
}

int TowerDefine::getFireInterval(int level) const
{
    return integerAt(fireIntervals, level - 1);
}

int TowerDefine::getRange(int level) const
{
    return integerAt(ranges, level - 1);
}

int TowerDefine::getProjectileSpin(int level) const
{
    return integerAt(projectileSpins, level - 1);
}

int TowerDefine::getPrice(int index) const
{
    // There is no shift here: index 0 is the build price itself.
    return integerAt(prices, index);
}

ExPower* TowerDefine::getEffect(int level) const
{
    // Same counting from 1 as the integer getters, but a missing list, a level below 1 or a
    // non-ExPower entry gives null.
    if (effects == nullptr || level < 1)
        return nullptr;
    return dynamic_cast<ExPower*>(effects->objectAtIndex(static_cast<uint32_t>(level - 1)));
}
