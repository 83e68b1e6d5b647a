/*
 * Holds the player's save in memory and moves it to and from the shared key-value store. loadFrom
 * reads every key through a SaveReader and range-checks the level numbers; writeValues writes them
 * back; save flushes, then re-masks the gem and prop counts and relocks empty props. Lifetime
 * counters and level numbers live in OffsetInt, so only their offset forms reach the store, and
 * gems and props live in MaskedCount. mergeICloudData loads a copy into a second object and folds
 * it in by maxima and bit unions. The timers are absolute seconds held in doubles, with negative
 * values marking an open window.
 */
#include "save/UsersData.h"

#include "base/KSArray.h"
#include "levels/MapConfig.h"
#include "model/MapLevel.h"
#include "platform/KSLog.h"
#include "platform/LocalNotificationManager.h"
#include "platform/OnlineConfig.h"
#include "platform/RandomSource.h"
#include "platform/WallClock.h"
#include "save/CopySaveReader.h"
#include "save/LevelData.h"
#include "save/StoreSaveReader.h"
#include "support/KSFileUtils.h"
#include "support/KSUserDefault.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Offsets of the stored forms: one for the lifetime counters, one shared by
// the level numbers. Changing them makes old saves unreadable.
constexpr int32_t kCounterOffset = 0x1D3B;
constexpr int32_t kLevelOffset = 0x2A7;
// Used when no level table is given.
constexpr int kDefaultLevelCount = 65;

// The store keys of one prop kind (its count and its earned, bought and spent books), and the
// opened level from which an empty prop unlocks.
struct PropKeys {
    const char* count;
    const char* earned;
    const char* bought;
    const char* spent;
    int unlockLevel;
};

// By prop kind: slow, freeze, speed, Parvel hit points, bomb.
constexpr PropKeys kPropKeys[UsersData::kPropCount] = {
    {"slowBBCount", "DLSlowBB", "GMSlowBB", "XFSlowBB", 7},
    {"stopBBCount", "DLStopBB", "GMStopBB", "XFStopBB", 10},
    {"shootSPCount", "DLShootSP", "GMShootSP", "XFShootSP", 14},
    {"parvelHPCount", "DLParvelHP", "GMParvelHP", "XFParvelHP", 21},
    {"clearBBCount", "DLClearBB", "GMClearBB", "XFClearBB", 25},
};
// The order the books are written in.
constexpr int kBookOrder[UsersData::kPropCount] = {UsersData::kBomb, UsersData::kParvelHp, UsersData::kSpeed,
                                                   UsersData::kFreeze, UsersData::kSlow};
constexpr const char* kFigureKeys[3] = {"buyParvelGirl", "buyParvelFat", "buyParvelOld"};

// Online values are outside input: out-of-range values fall back.
constexpr int kDropRangeDefault = 200;
// kDropRangeMax bounds the "DropRange" value; kSpanDaysMax bounds the timers' day spans in both
// directions.
constexpr int kDropRangeMax = 100000;
constexpr int kSpanDaysMax = 365;

// Notification texts for the life-star refill and the lucky wheel.
constexpr const char* kLifeStarsText = "亲爱的，生命星已经回满，可以继续Vantorel啦！";
constexpr const char* kRouletteText = "限时摇奖大转轮出现啦，100%中奖哦，不要错过哈！";

int clampDays(int days)
{
    return std::clamp(days, -kSpanDaysMax, kSpanDaysMax);
}

int32_t clampToInt(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

void splitMinutes(int64_t remaining, int& minutes, int& seconds)
{
    // Waits of 6000 seconds or more show 99 minutes, and the seconds keep the remainder: 6125
    // gives 99:05.
    minutes = remaining >= 6000 ? 99 : static_cast<int>(remaining / 60);
    seconds = static_cast<int>(remaining % 60);
}

} // namespace

// Counters start at plain 0, the last played level at 0, and the opened and next levels at 1, each
// through its offset.
UsersData::UsersData()
    : towerBuild(kCounterOffset), towerUpdate(kCounterOffset), towerSell(kCounterOffset),
      allMoney(kCounterOffset), clearObjects(kCounterOffset), killMonsters(kCounterOffset),
      killBoss(kCounterOffset), regionSuffix("_CN"), m_lastPlayedLevel(kLevelOffset, 0),
      m_openedLevel(kLevelOffset, 1), m_nextLevel(kLevelOffset, 1)
{
}

UsersData* UsersData::create(MapConfig* levelTable)
{
    UsersData* data = new UsersData();
    if (!data->init(levelTable)) {
        delete data;
        return nullptr;
    }
    data->autorelease();
    return data;
}

bool UsersData::init(MapConfig* levelTable)
{
    m_levelTable = levelTable;
    if (m_levelTable != nullptr)
        m_levelTable->retain();
    // One LevelData per slot, with level n at index n-1.
    m_levels = kestrel::KSArray::createWithCapacity(kLevelSlots);
    m_levels->retain();
    for (int level = 1; level <= kLevelSlots; ++level)
        m_levels->addObject(LevelData::create());
    // A fresh object starts unlocked with 0 gems, not locked.
    m_diamond.setUnlocked(0);
    return true;
}

UsersData::~UsersData()
{
    if (m_levels != nullptr)
        m_levels->release();
    if (m_levelTable != nullptr)
        m_levelTable->release();
}

int UsersData::maxLevel() const
{
    // A table that reports 0 levels still yields at least 1.
    return m_levelTable != nullptr ? std::max(1, m_levelTable->levelCount()) : kDefaultLevelCount;
}

int UsersData::clampLevel(int level, int lowest) const
{
    return std::clamp(level, lowest, maxLevel());
}

LevelData* UsersData::levelData(int level) const
{
    if (!validLevel(level))
        return nullptr;
    return static_cast<LevelData*>(m_levels->objectAtIndex(static_cast<uint32_t>(level - 1)));
}

// ---- load and save ----

void UsersData::load()
{
    StoreSaveReader reader;
    loadFrom(reader);
}

void UsersData::loadFrom(SaveReader& in)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    regionSuffix = kestrel::KSString("_CN");
    finalLevelFailCount = in.getInt("finalLevelFailCount", 0);
    runsTick = in.getInt("runsTick", 0);
    // A missing key reads as the stored form of its plain default.
    towerBuild.setStored(in.getInt("towerBuild", kCounterOffset));
    towerUpdate.setStored(in.getInt("towerUpdate", kCounterOffset));
    towerSell.setStored(in.getInt("towerSell", kCounterOffset));
    allMoney.setStored(in.getInt("allMoney", kCounterOffset));
    clearObjects.setStored(in.getInt("clearObjects", kCounterOffset));
    killMonsters.setStored(in.getInt("killMonsters", kCounterOffset));
    killBoss.setStored(in.getInt("killBoss", kCounterOffset));
    curMainSceneNewsTimes = in.getInt("curMainSceneNewsTimes", 0);
    diamondEarned = in.getInt("DLDiamond", 0);
    diamondBought = in.getInt("GMDiamond", 0);
    diamondSpent = in.getInt("XFDiamond", 0);
    dropLine = in.getInt("dropLine", 0);
    dropRange = in.getInt("dropRange", 0);
    for (int kind = 0; kind < kPropCount; ++kind) {
        propEarned[kind] = in.getInt(kPropKeys[kind].earned, 0);
        propBought[kind] = in.getInt(kPropKeys[kind].bought, 0);
        propSpent[kind] = in.getInt(kPropKeys[kind].spent, 0);
    }
    // Missing settings default to on.
    iCloudOpen = in.getBool("iCloudOpen", true);
    soundFX = in.getBool("soundFX", true);
    bgMusic = in.getBool("bgMusic", true);
    gameCenterOn = in.getBool("gameCenterOn", true);
    noFirstQuit = in.getBool("noFirstQuit", false);
    openFirstTime = in.getBool("openFirstTime", true);
    firstTimeRoulette = in.getBool("firstTimeRoulette", true);

    // Counted so that the opened level ends up at least one past the number of levels with a
    // result, whatever the stored value says.
    int levelsWithResult = 0;
    for (int level = 1; level <= kLevelSlots; ++level)
        if (levelData(level)->load(in, level))
            ++levelsWithResult;

    // The gem count is stored plain and re-masked on load; a negative value reads as 0 through
    // setUnlocked.
    m_diamond.setUnlocked(in.getInt("myDiamond", 0));
    // Level numbers are range-checked before anything uses them.
    m_lastPlayedLevel.setStored(in.getInt("lastPlayedLevel", kLevelOffset));
    m_lastPlayedLevel.set(clampLevel(m_lastPlayedLevel.get(), 0));
    // The default is the stored form of plain 1.
    m_openedLevel.setStored(in.getInt("openedLevel", kLevelOffset + 1));
    // A stored opened level of 3 with 5 levels that have a result gives 6, then clamped into
    // 1..maxLevel.
    m_openedLevel.set(clampLevel(std::max(m_openedLevel.get(), levelsWithResult + 1), 1));
    m_nextLevel.setStored(in.getInt("nextLevel", kLevelOffset + 1));
    m_nextLevel.set(clampLevel(m_nextLevel.get(), 1));

    for (int kind = 0; kind < kPropCount; ++kind) {
        const int count = in.getInt(kPropKeys[kind].count, 0);
        // A stored count of 0 means locked. applyPropThresholds then unlocks, with 0, every kind
        // whose level is already opened.
        if (count >= 1)
            m_props[kind].setUnlocked(count);
        else
            m_props[kind].lock();
    }
    applyPropThresholds();

    m_curParvelFigure = in.getInt("curParvelFigure", kFiguresFirst);
    m_noAD = in.getBool("noAD", false);
    m_lifeForever = in.getBool("lifeForever", false);
    noFirstQuit = in.getBool("noFirstQuit", false);
    for (int i = 0; i < 3; ++i)
        m_figuresBought[i] = in.getBool(kFigureKeys[i], false);
    winNewLevel = in.getBool("winNewLevel", false);
    showFigureAnimate = in.getBool("showFigureAnimate", false);
    hideFreeStone = in.getBool("hideFreeStone", false);
    gameWaitTime = in.getDouble("gameWaitTime", 0.0);
    rated = in.getDouble("rated", 0.0);
    rouletteTime = in.getDouble("rouletteTime", 0.0);
    lifeForeverPCutTime = in.getDouble("lifeForeverPCutTime", 0.0);
    showLogin = in.getBool("showLogin", false);
    hadLogin = in.getBool("hadLogin", false);
    userLoseStar = in.getBool("userLoseStar", false);
}

void UsersData::applyPropThresholds()
{
    // Uses the opened level, so it must run after m_openedLevel is final. An opened level of 10
    // unlocks slow (7) and freeze (10) but not speed (14).
    const int opened = m_openedLevel.get();
    for (int kind = 0; kind < kPropCount; ++kind)
        if (m_props[kind].isLocked() && opened >= kPropKeys[kind].unlockLevel)
            m_props[kind].setUnlocked(0);
}

void UsersData::save()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Writing and flushing happen before the masks change.
    writeValues();
    kestrel::KSUserDefault::sharedUserDefault()->flush();
    // A fresh mask after every save; empty props lock again below their
    // threshold, as a fresh load would see them.
    m_diamond.rebase();
    for (int kind = 0; kind < kPropCount; ++kind) {
        m_props[kind].rebase();
        if (!m_props[kind].isLocked() && m_props[kind].read() == 0)
            m_props[kind].lock();
    }
    applyPropThresholds();
}

void UsersData::writeValues()
{
    kestrel::KSUserDefault* out = kestrel::KSUserDefault::sharedUserDefault();
    out->setIntegerForKey("finalLevelFailCount", finalLevelFailCount);
    out->setIntegerForKey("runsTick", runsTick);
    // Counters and level numbers are written in their offset form, the form loadFrom passes to
    // setStored.
    out->setIntegerForKey("towerBuild", towerBuild.stored());
    out->setIntegerForKey("towerUpdate", towerUpdate.stored());
    out->setIntegerForKey("towerSell", towerSell.stored());
    out->setIntegerForKey("allMoney", allMoney.stored());
    out->setIntegerForKey("clearObjects", clearObjects.stored());
    out->setIntegerForKey("killMonsters", killMonsters.stored());
    out->setIntegerForKey("killBoss", killBoss.stored());
    out->setIntegerForKey("curMainSceneNewsTimes", curMainSceneNewsTimes);
    out->setIntegerForKey("DLDiamond", diamondEarned);
    out->setIntegerForKey("GMDiamond", diamondBought);
    out->setIntegerForKey("XFDiamond", diamondSpent);
    out->setIntegerForKey("dropRange", dropRange);
    out->setIntegerForKey("dropLine", dropLine);
    // Earned and bought books alternate per kind in kBookOrder, bomb first; the spent books follow
    // in a second pass.
    for (int kind : kBookOrder) {
        out->setIntegerForKey(kPropKeys[kind].earned, propEarned[kind]);
        out->setIntegerForKey(kPropKeys[kind].bought, propBought[kind]);
    }
    for (int kind : kBookOrder)
        out->setIntegerForKey(kPropKeys[kind].spent, propSpent[kind]);
    out->setBoolForKey("iCloudOpen", iCloudOpen);
    out->setBoolForKey("soundFX", soundFX);
    out->setBoolForKey("bgMusic", bgMusic);
    out->setBoolForKey("gameCenterOn", gameCenterOn);
    for (int level = 1; level <= kLevelSlots; ++level)
        levelData(level)->save(level);
    // Gem and prop counts are written plain, and a locked prop writes 0.
    out->setIntegerForKey("myDiamond", m_diamond.read());
    out->setIntegerForKey("lastPlayedLevel", m_lastPlayedLevel.stored());
    out->setIntegerForKey("openedLevel", m_openedLevel.stored());
    out->setIntegerForKey("nextLevel", m_nextLevel.stored());
    for (int kind : kBookOrder)
        out->setIntegerForKey(kPropKeys[kind].count, m_props[kind].read());
    out->setIntegerForKey("curParvelFigure", m_curParvelFigure);
    out->setBoolForKey("noAD", m_noAD);
    out->setBoolForKey("lifeForever", m_lifeForever);
    out->setBoolForKey("noFirstQuit", noFirstQuit);
    out->setBoolForKey("openFirstTime", openFirstTime);
    for (int i = 0; i < 3; ++i)
        out->setBoolForKey(kFigureKeys[i], m_figuresBought[i]);
    out->setBoolForKey("winNewLevel", winNewLevel);
    out->setBoolForKey("showFigureAnimate", showFigureAnimate);
    out->setBoolForKey("userLoseStar", userLoseStar);
    out->setBoolForKey("firstTimeRoulette", firstTimeRoulette);
    out->setBoolForKey("showLogin", showLogin);
    out->setBoolForKey("hadLogin", hadLogin);
    out->setBoolForKey("hideFreeStone", hideFreeStone);
    out->setDoubleForKey("gameWaitTime", gameWaitTime);
    out->setDoubleForKey("rated", rated);
    out->setDoubleForKey("rouletteTime", rouletteTime);
    out->setDoubleForKey("lifeForeverPCutTime", lifeForeverPCutTime);
}

bool UsersData::mergeICloudData()
{
    // The copy is read privately: the shared store keeps the local values
    // throughout, and a damaged copy is refused before anything changes.
    const std::string path = kestrel::KSFileUtils::sharedFileUtils()->getWritablePath() + kCloudCopyName;
    CopySaveReader copy;
    if (!copy.open(path)) {
        kestrel::KSLog("the cloud copy of the save is unreadable; nothing merged");
        return false;
    }
    // A second object with the same level table takes the copy through the normal loadFrom, so its
    // level numbers are range-checked the same way. It is released at the end.
    UsersData* other = new UsersData();
    other->init(m_levelTable);
    other->loadFrom(copy);

    // The lock is taken only for the merge itself, after the copy has been read.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    runsTick = std::max(runsTick, other->runsTick);
    // Each lifetime counter keeps the larger plain value of the two.
    OffsetInt UsersData::*counters[] = {&UsersData::towerBuild,   &UsersData::towerUpdate, &UsersData::towerSell,
                                        &UsersData::allMoney,     &UsersData::clearObjects,
                                        &UsersData::killMonsters, &UsersData::killBoss};
    for (OffsetInt UsersData::*counter : counters)
        (this->*counter).set(std::max((this->*counter).get(), (other->*counter).get()));
    for (int level = 1; level <= kLevelSlots; ++level) {
        LevelData* mine = levelData(level);
        const LevelData* theirs = other->levelData(level);
        // Cup grades take the larger of the two, and the other result bits and the mission bits
        // are unions. Mine 0b0001 (cup 1) with theirs 0b1010 (cup 2, all missions) gives 0b1010.
        const int cup = std::max(mine->resultBits & LevelData::kCupMask, theirs->resultBits & LevelData::kCupMask);
        mine->resultBits = ((mine->resultBits | theirs->resultBits) & ~LevelData::kCupMask) | cup;
        mine->missionBits |= theirs->missionBits;
    }
    // Only the opened level is merged; last played and next level stay local. Props whose
    // threshold the merged level reaches are unlocked.
    m_openedLevel.set(clampLevel(std::max(m_openedLevel.get(), other->m_openedLevel.get()), 1));
    applyPropThresholds();
    // No-ads and bought figures are kept once either side has them. The merge itself does not
    // save.
    m_noAD = m_noAD || other->m_noAD;
    for (int i = 0; i < 3; ++i)
        m_figuresBought[i] = m_figuresBought[i] || other->m_figuresBought[i];
    other->release();
    return true;
}

// ---- level numbers ----

void UsersData::setLastPlayedLevel(int level, bool saveNow)
{
    // Level 0 is allowed for the last played level.
    m_lastPlayedLevel.set(clampLevel(level, 0));
    if (saveNow)
        save();
}

void UsersData::setOpenedLevel(int level, bool saveNow)
{
    m_openedLevel.set(clampLevel(level, 1));
    if (saveNow)
        save();
}

void UsersData::increaseNextLevel()
{
    m_nextLevel.set(clampLevel(m_nextLevel.get() + 1, 1));
    save();
}

int UsersData::checkNewLevelPlayed()
{
    // The next level moves on only when next, opened and last played level are all equal. The
    // result is 0 when it moved and 1 when nothing changed, and the move is not saved.
    if (m_nextLevel.get() == m_openedLevel.get() && m_openedLevel.get() == m_lastPlayedLevel.get()) {
        m_nextLevel.set(clampLevel(m_nextLevel.get() + 1, 1));
        return 0;
    }
    return 1;
}

// ---- gems and props ----

int UsersData::getDiamond()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_diamond.read();
}

int UsersData::addDiamond(int amount, bool saveNow)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const int count = m_diamond.add(amount);
    // The sign decides the book: a positive amount adds to earned, any other adds its magnitude to
    // spent, each clamped to the int range.
    if (amount > 0)
        diamondEarned = clampToInt(static_cast<int64_t>(diamondEarned) + amount);
    else
        diamondSpent = clampToInt(static_cast<int64_t>(diamondSpent) - static_cast<int64_t>(amount));
    if (saveNow)
        save();
    return count;
}

int UsersData::getPropCount(int kind)
{
    // An out-of-range kind reads 0 without taking the lock.
    if (kind < 0 || kind >= kPropCount)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_props[kind].read();
}

int UsersData::addProp(int kind, int amount, bool saveNow)
{
    if (kind < 0 || kind >= kPropCount)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A locked prop takes nothing and keeps its books.
    if (m_props[kind].isLocked())
        return 0;
    const int count = m_props[kind].add(amount);
    if (amount > 0)
        propEarned[kind] = clampToInt(static_cast<int64_t>(propEarned[kind]) + amount);
    else
        propSpent[kind] = clampToInt(static_cast<int64_t>(propSpent[kind]) - static_cast<int64_t>(amount));
    if (saveNow)
        save();
    return count;
}

bool UsersData::isItemUnlocked(int kind)
{
    if (kind < 0 || kind >= kPropCount)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return !m_props[kind].isLocked();
}

void UsersData::unlockItem(int kind)
{
    if (kind < 0 || kind >= kPropCount)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Unlocking gives one prop; a kind that is already unlocked keeps its count.
    if (m_props[kind].isLocked())
        m_props[kind].setUnlocked(1);
}

int UsersData::checkItemDrop(int kills)
{
    // The kills so far plus this call's kills. There is no drop while that total is below
    // dropLine, unless dropLine is still 0.
    const int64_t killed = static_cast<int64_t>(getKillMonsters()) + kills;
    if (killed < dropLine && dropLine != 0)
        return 0;
    // A DropRange outside 2..100000 falls back to 200.
    int range = getOnlineConfigInt("DropRange");
    if (range < 2 || range > kDropRangeMax)
        range = kDropRangeDefault;
    const int half = range / 2;
    int64_t line = static_cast<int64_t>(dropRange) + half + RandomSource::uniform(half);
    int64_t end = static_cast<int64_t>(dropRange) + range;
    // When the window lies behind the kills already made, it is rebuilt from the current kill
    // count.
    if (end < killed || line < killed) {
        line = killed + half + RandomSource::uniform(half);
        end = killed + range;
    }
    dropLine = clampToInt(line);
    dropRange = clampToInt(end);
    if (dropRange == range)
        return 0; // the very first call only arms the window

    // Codes are tried downward from the start, and a code below -10 moves back up by 5. A start of
    // -8 tries -8, -9, -10, -6 and -7.
    const int start = -6 - RandomSource::uniform(5);
    for (int step = 0; step < kPropCount; ++step) {
        int code = start - step;
        if (code < -10)
            code += 5;
        const int kind = code + 10; // -10 slow .. -6 bomb
        if (isItemUnlocked(kind)) {
            // The first unlocked kind gets one prop, saved at once, and its code is returned; when
            // no kind is unlocked the result is 0.
            addProp(kind, 1, true);
            return code;
        }
    }
    return 0;
}

// ---- figures, ads, lives ----

void UsersData::setCurParvelFigure(int figure, bool saveNow)
{
    m_curParvelFigure = figure;
    // Figures kFiguresFirst+1 to +3 set their bought flag; the current figure is set for any
    // value.
    if (figure >= kFiguresFirst + 1 && figure <= kFiguresFirst + 3)
        m_figuresBought[figure - kFiguresFirst - 1] = true;
    if (saveNow)
        save();
}

bool UsersData::isFigureBought(int figure) const
{
    if (figure < kFiguresFirst + 1 || figure > kFiguresFirst + 3)
        return false;
    return m_figuresBought[figure - kFiguresFirst - 1];
}

void UsersData::setNoAD(bool saveNow)
{
    // The parameter only decides whether to save; no-ads is set on either way.
    m_noAD = true;
    if (saveNow)
        save();
}

void UsersData::setLifeForever()
{
    m_lifeForever = true;
    save();
}

void UsersData::setShowFigureAnimate(bool flag, bool saveNow)
{
    showFigureAnimate = flag;
    if (saveNow)
        save();
}

void UsersData::setWinNewLevel(bool flag, bool saveNow)
{
    winNewLevel = flag;
    if (saveNow)
        save();
}

// ---- life stars ----

int UsersData::getLifeStars()
{
    // gameWaitTime holds the moment all stars are back. The seconds left map to stars: over 1500
    // gives 0, 901..1500 one, 481..900 two, 181..480 three, 1..180 four, and none left the full
    // count.
    const int64_t left = static_cast<int64_t>(gameWaitTime) - WallClock::now();
    if (m_lifeForever || left <= 0) {
        // Reaching full cancels the pending refill notification.
        LocalNotificationManager::shared()->cancel(kLifeStarsTag);
        return kLifeStarsMax;
    }
    if (left <= 180)
        return 4;
    if (left <= 480)
        return 3;
    if (left <= 900)
        return 2;
    if (left <= 1500)
        return 1;
    return 0;
}

void UsersData::getNextStarTime(int& minutes, int& seconds)
{
    minutes = 0;
    seconds = 0;
    int64_t left = static_cast<int64_t>(gameWaitTime) - WallClock::now();
    if (m_lifeForever || left <= 0)
        return;
    // Beyond 1500 s, the time shown is the wait for star one. Otherwise the steps 180, 300, 420
    // and 600 are subtracted while they fit: 700 s left gives 220 s, shown as 3:40, the time until
    // 480 s left.
    if (left > 1500) {
        left -= 1500;
    } else {
        for (int step : {180, 300, 420, 600}) {
            if (left < step)
                break;
            left -= step;
        }
    }
    splitMinutes(left, minutes, seconds);
}

void UsersData::useLifeStar()
{
    if (m_lifeForever)
        return;
    // The seconds until full after spending one star from a given count: with 3 stars the wait
    // becomes 900 s, which getLifeStars reads as 2.
    static constexpr int kFullAfterUse[kLifeStarsMax + 1] = {0, 2400, 1500, 900, 480, 180};
    const int stars = getLifeStars();
    if (stars < 1)
        return; // callers never use a star they do not have
    const int64_t now = WallClock::now();
    // The timer restarts from now instead of extending the old moment.
    gameWaitTime = static_cast<double>(now + kFullAfterUse[stars]);
    LocalNotificationManager::shared()->schedule(kLifeStarsText, kLifeStarsTag, kFullAfterUse[stars]);
}

void UsersData::addLifeStar()
{
    if (m_lifeForever)
        return;
    // These waits sit one second below a boundary, so each add gives exactly one more star: from 0
    // stars, 1498 s left reads as 1 star.
    static constexpr int kFullAfterAdd[4] = {1499, 899, 479, 179};
    const int stars = getLifeStars();
    const int64_t now = WallClock::now();
    if (stars >= 4) {
        // now - 1 leaves no time left, so getLifeStars reports full.
        gameWaitTime = static_cast<double>(now - 1);
        LocalNotificationManager::shared()->cancel(kLifeStarsTag);
        return;
    }
    const int64_t full = now - 1 + kFullAfterAdd[stars];
    gameWaitTime = static_cast<double>(full);
    LocalNotificationManager::shared()->schedule(kLifeStarsText, kLifeStarsTag, static_cast<int>(full - now));
}

// ---- lucky wheel and sale ----

int UsersData::getRouletteState(int& minutes, int& seconds)
{
    minutes = 0;
    seconds = 0;
    if (getOnlineConfigInt("RouletteOpen") == 0)
        return 0;
    const int64_t now = WallClock::now();
    const int64_t timer = static_cast<int64_t>(rouletteTime);
    // A non-negative timer is the moment the next window opens; a negative one is minus the end of
    // the open window.
    if (timer >= 0) {
        if (timer > now)
            return 0;
        // Opening stores minus the end one hour ahead and reports 59:59 with state 1.
        rouletteTime = static_cast<double>(-(now + 3600));
        firstTimeRoulette = true;
        minutes = 59;
        seconds = 59;
        return 1;
    }
    // setRouletteUsed moved the stored end 3600 s later, and the 3600 s subtracted here cancels
    // that, so the countdown keeps its end while the state becomes 2.
    const int64_t left = -timer - now - (firstTimeRoulette ? 0 : 3600);
    if (left >= 0) {
        splitMinutes(left, minutes, seconds);
        return firstTimeRoulette ? 1 : 2;
    }

    const int span = clampDays(getOnlineConfigInt("RouletteSpan"));
    const int minSpan = clampDays(getOnlineConfigInt("RouletteMinSpan"));
    const int hour = WallClock::localHour(now);
    // Hours 0..7 add 9 - hour hours so the opening lands at 9 o'clock; hour 23 moves back to 22.
    const int nightShift = hour <= 7 ? 9 - hour : (hour <= 22 ? 0 : -1);
    // A negative RouletteSpan is a fixed day count. Otherwise the wait is a random part of span
    // days (3 when below 1) plus a minimum (1 when below 1). Both values are clamped to ±365 days.
    const int days = span < 0 ? -span : RandomSource::uniform(span < 1 ? 3 : span) + (minSpan < 1 ? 1 : minSpan);
    const int64_t wait = (static_cast<int64_t>(nightShift) + 24LL * days) * 3600;
    rouletteTime = static_cast<double>(now + wait);
    LocalNotificationManager::shared()->schedule(kRouletteText, kRouletteTag, static_cast<int>(wait));
    return 0;
}

void UsersData::setRouletteUsed()
{
    // Only the first use in a window shifts the stored end.
    if (!firstTimeRoulette)
        return;
    firstTimeRoulette = false;
    rouletteTime -= 3600.0;
}

int UsersData::getLifeForeverSaleState(int& minutes, int& seconds)
{
    minutes = 0;
    seconds = 0;
    const int64_t now = WallClock::now();
    const int64_t timer = static_cast<int64_t>(lifeForeverPCutTime);
    // Same scheme with a 900 s window, and every open window reports 1. A fresh save's 0 is
    // neither positive nor counting down, so it goes straight to scheduling.
    if (timer > 0) {
        if (timer > now)
            return 0;
        lifeForeverPCutTime = static_cast<double>(-(now + 900));
        minutes = 14;
        seconds = 59;
        return 1;
    }
    const int64_t left = -timer - now;
    if (left >= 0) {
        splitMinutes(left, minutes, seconds);
        return 1;
    }
    const int span = clampDays(getOnlineConfigInt("LifeForever"));
    const int minSpan = clampDays(getOnlineConfigInt("LifeForeverMinSpan"));
    // The default minimum span here is 4 days, and unlike the lucky wheel there is no night shift
    // and no notification.
    const int days = span < 0 ? -span : RandomSource::uniform(span < 1 ? 3 : span) + (minSpan < 1 ? 4 : minSpan);
    lifeForeverPCutTime = static_cast<double>(now + static_cast<int64_t>(days) * 86400);
    return 0;
}

// ---- per-level results ----

int UsersData::getLevelCup(int level) const
{
    const LevelData* data = levelData(level);
    return data != nullptr ? data->resultBits & LevelData::kCupMask : 0;
}

bool UsersData::isLevelObjectsCleared(int level) const
{
    const LevelData* data = levelData(level);
    return data != nullptr && (data->resultBits & LevelData::kObjectsCleared) != 0;
}

bool UsersData::isMissionDone(int level, int kind) const
{
    const LevelData* data = levelData(level);
    if (data == nullptr)
        return false;
    // Kind 0 asks for the all-missions result bit; kinds 1..3 ask for their own mission bit.
    if (kind == 0)
        return (data->resultBits & LevelData::kAllMissions) != 0;
    if (kind >= 1 && kind <= 3)
        return (data->missionBits & (1 << (kind - 1))) != 0;
    return false;
}

int UsersData::getMissionBits(int level) const
{
    const LevelData* data = levelData(level);
    return data != nullptr ? data->missionBits : 0;
}

bool UsersData::setLevelWin(int level, int cup, bool saveNow)
{
    LevelData* data = levelData(level);
    if (data == nullptr)
        return false;
    // The cup only rises, and a lower or out-of-range cup leaves it as it was. Winning the opened
    // level opens the next one and makes it the next level; winning an earlier level changes only
    // the last played level.
    if (cup >= 1 && cup <= 3 && cup > (data->resultBits & LevelData::kCupMask))
        data->resultBits = (data->resultBits & ~LevelData::kCupMask) | cup;
    m_lastPlayedLevel.set(clampLevel(level, 0));
    bool opened = false;
    if (level == m_openedLevel.get()) {
        m_openedLevel.set(clampLevel(level + 1, 1));
        m_nextLevel.set(clampLevel(level + 1, 1));
        opened = true;
    }
    if (saveNow)
        save();
    return opened;
}

void UsersData::setLevelObjectsCleared(int level)
{
    LevelData* data = levelData(level);
    if (data != nullptr)
        data->resultBits |= LevelData::kObjectsCleared;
}

void UsersData::setMissionDone(int level, int kind, int gems)
{
    LevelData* data = levelData(level);
    // Other kinds have no bit and would credit the gems again at every call.
    if (data == nullptr || kind < 0 || kind > 3 || isMissionDone(level, kind))
        return;
    // Kind 0 sets no mission bit itself. The all-missions bit is set once bits 1, 2 and 4 are all
    // present.
    if (kind >= 1)
        data->missionBits |= 1 << (kind - 1);
    if ((data->missionBits & LevelData::kEveryMission) == LevelData::kEveryMission)
        data->resultBits |= LevelData::kAllMissions;
    // addDiamond saves, and that also writes the new bits.
    addDiamond(gems, true);
}

int UsersData::getGoldCupCount() const
{
    int count = 0;
    // Walks every slot, not only the table's levels.
    for (int level = 1; level <= kLevelSlots; ++level)
        if (getLevelCup(level) == 3)
            ++count;
    return count;
}

int UsersData::getAllMissionLevelCount() const
{
    int count = 0;
    for (int level = 1; level <= kLevelSlots; ++level)
        if (isMissionDone(level, 0))
            ++count;
    return count;
}

template <typename Count> int UsersData::countThemeLevels(int theme, Count counts) const
{
    // The levels of a theme form one run of the level list; the walk stops
    // at its end and never goes past the list's count.
    int count = 0;
    bool inRun = false;
    // Without a level table no level belongs to a theme. With one, the walk stops at the smaller
    // of the table's count and the slot count.
    const int last = m_levelTable != nullptr ? std::min(m_levelTable->levelCount(), kLevelSlots) : 0;
    for (int level = 1; level <= last; ++level) {
        const MapLevel* record = m_levelTable->level(level);
        // Levels before the run are skipped. The first non-matching level after the run ends the
        // walk, so a theme split into two runs counts only its first.
        if (record == nullptr || record->theme != theme) {
            if (inRun)
                break;
            continue;
        }
        inRun = true;
        if (counts(level))
            ++count;
    }
    return count;
}

int UsersData::getThemeGoldCupCount(int theme) const
{
    return countThemeLevels(theme, [this](int level) { return getLevelCup(level) == 3; });
}

int UsersData::getThemeAllMissionCount(int theme) const
{
    return countThemeLevels(theme, [this](int level) { return isMissionDone(level, 0); });
}

int UsersData::getThemeObjectsClearedCount(int theme) const
{
    return countThemeLevels(theme, [this](int level) { return isLevelObjectsCleared(level); });
}

int UsersData::getThemeAward(int theme) const
{
    // Starts with three bits set and keeps only those of result bits 2, 4 and 8 (shifted down to
    // 1, 2 and 4) that every level of the theme has. The result is 0 when the theme has no levels
    // or any level lacks cup 3.
    int award = 7;
    bool seen = false;
    bool allTopCups = true;
    countThemeLevels(theme, [&](int level) {
        seen = true;
        if (getLevelCup(level) != 3)
            allTopCups = false;
        // A level with cup 3 and all missions has result bits 0b1011, which contribute 0b101, so
        // an award of 5.
        award &= (levelData(level)->resultBits >> 1) & 7;
        return false;
    });
    return seen && allTopCups ? award : 0;
}

void UsersData::resetLevels()
{
    for (int level = 1; level <= kLevelSlots; ++level) {
        LevelData* data = levelData(level);
        data->resultBits = 0;
        data->missionBits = 0;
    }
    // Only the result and mission bits and the opened level are reset. Last played and next level,
    // gems and props stay, and nothing is saved.
    m_openedLevel.set(1);
}
