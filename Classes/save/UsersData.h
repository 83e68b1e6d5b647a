#pragma once

#include "base/KSObject.h"
#include "base/KSString.h"
#include "save/MaskedCount.h"
#include "save/OffsetInt.h"

#include <mutex>

namespace kestrel {
class KSArray;
}
class LevelData;
class MapConfig;
class SaveReader;

// The player's whole saved state in the key-value store: lifetime counters,
// gems and the five battle props with their books, settings switches, level
// progress and per-level results, the Parvel figures, and the life-star,
// lucky-wheel and sale timers. Gems and props may be credited from a worker
// thread; everything else runs on the main thread.
class UsersData : public kestrel::KSObject {
public:
    // Prop kinds.
    enum Prop { kSlow = 0, kFreeze = 1, kSpeed = 2, kParvelHp = 3, kBomb = 4, kPropCount = 5 };
    static constexpr int kLevelSlots = 100;
    static constexpr int kFiguresFirst = 1685;
    static constexpr int kLifeStarsMax = 5;
    static constexpr int kLifeStarsTag = 101;
    static constexpr int kRouletteTag = 102;
    static constexpr const char* kCloudCopyName = "GameData.dat";

    // Autoreleased and not yet loaded. The level table (retained, may be
    // null) gives the level count and the themes of the levels.
    static UsersData* create(MapConfig* levelTable);
    ~UsersData() override;

    // Reads every value from the shared store.
    void load();
    // Writes every value and flushes the store.
    void save();
    // Merges the cloud copy "GameData.dat" of the writable folder: the better
    // of each progress value. False, with nothing changed, when the copy
    // cannot be read.
    bool mergeICloudData();

    // Lifetime counters; the battle raises them in place (add()).
    OffsetInt towerBuild;
    OffsetInt towerUpdate;
    OffsetInt towerSell;
    OffsetInt allMoney;
    OffsetInt clearObjects;
    OffsetInt killMonsters;
    OffsetInt killBoss;
    int getAllMoney() const { return allMoney.get(); }
    int getKillMonsters() const { return killMonsters.get(); }
    int getKillBoss() const { return killBoss.get(); }
    int getClearObjects() const { return clearObjects.get(); }
    int getTowerBuild() const { return towerBuild.get(); }
    int getTowerUpdate() const { return towerUpdate.get(); }
    int getTowerSell() const { return towerSell.get(); }

    // Level numbers.
    int getOpenedLevel() const { return m_openedLevel.get(); }
    int getNextLevel() const { return m_nextLevel.get(); }
    int getLastPlayedLevel() const { return m_lastPlayedLevel.get(); }
    void setLastPlayedLevel(int level, bool saveNow);
    void setOpenedLevel(int level, bool saveNow);
    // Adds 1 (up to the last level) and saves.
    void increaseNextLevel();
    // 0 (and the next level raised, not saved) when next, opened and last
    // played level are equal; else 1.
    int checkNewLevelPlayed();
    // The highest level number there is.
    int maxLevel() const;

    // Gems, never below 0.
    int getDiamond();
    int addDiamond(int amount, bool saveNow);

    // Props: 0 when locked.
    int getClearBBCount() { return getPropCount(kBomb); }
    int getParvelHPCount() { return getPropCount(kParvelHp); }
    int getShootSPCount() { return getPropCount(kSpeed); }
    int getStopBBCount() { return getPropCount(kFreeze); }
    int getSlowBBCount() { return getPropCount(kSlow); }
    int addClearBB(int amount, bool saveNow) { return addProp(kBomb, amount, saveNow); }
    int addParvelHP(int amount, bool saveNow) { return addProp(kParvelHp, amount, saveNow); }
    int addShootSP(int amount, bool saveNow) { return addProp(kSpeed, amount, saveNow); }
    int addStopBB(int amount, bool saveNow) { return addProp(kFreeze, amount, saveNow); }
    int addSlowBB(int amount, bool saveNow) { return addProp(kSlow, amount, saveNow); }
    int getPropCount(int kind);
    int addProp(int kind, int amount, bool saveNow);
    bool isItemUnlocked(int kind);
    // A locked prop becomes unlocked with one item.
    void unlockItem(int kind);
    // The prop code (-10 slow .. -6 bomb) of a drop due at this kill figure,
    // credited and saved; 0 when none.
    int checkItemDrop(int kills);

    // Figures, ads, lives.
    int getCurParvelFigure() const { return m_curParvelFigure; }
    void setCurParvelFigure(int figure, bool saveNow);
    bool isFigureBought(int figure) const;
    bool isNoAD() const { return m_noAD; }
    void setNoAD(bool saveNow);
    bool isLifeForever() const { return m_lifeForever; }
    void setLifeForever();
    void setShowFigureAnimate(bool flag, bool saveNow);
    void setWinNewLevel(bool flag, bool saveNow);
    void setOpenFirstTime(bool flag) { openFirstTime = flag; }

    // Life stars: none of these save.
    int getLifeStars();
    void getNextStarTime(int& minutes, int& seconds);
    void useLifeStar();
    void addLifeStar();

    // Lucky wheel: 0 closed, 1 open with its free spin, 2 open without.
    int getRouletteState(int& minutes, int& seconds);
    void setRouletteUsed();
    // Unlimited-lives sale: 1 while it runs.
    int getLifeForeverSaleState(int& minutes, int& seconds);

    // Per-level results (levels 1..100; other numbers are refused).
    int getLevelCup(int level) const;
    bool isLevelObjectsCleared(int level) const;
    bool isMissionDone(int level, int kind) const;
    int getMissionBits(int level) const;
    bool setLevelWin(int level, int cup, bool saveNow);
    void setLevelObjectsCleared(int level);
    void setMissionDone(int level, int kind, int gems);
    int getGoldCupCount() const;
    int getAllMissionLevelCount() const;
    int getThemeGoldCupCount(int theme) const;
    int getThemeAllMissionCount(int theme) const;
    int getThemeObjectsClearedCount(int theme) const;
    int getThemeAward(int theme) const;
    void resetLevels();
    LevelData* levelData(int level) const;

    kestrel::KSString regionSuffix;
    int finalLevelFailCount = 0;
    int runsTick = 0;
    int curMainSceneNewsTimes = 0;
    // Gem books.
    int diamondEarned = 0;
    int diamondBought = 0;
    int diamondSpent = 0;
    // Prop books by kind.
    int propEarned[kPropCount] = {};
    int propBought[kPropCount] = {};
    int propSpent[kPropCount] = {};
    bool iCloudOpen = true;
    bool soundFX = true;
    bool bgMusic = true;
    bool gameCenterOn = true;
    bool noFirstQuit = false;
    bool openFirstTime = true;
    bool showFigureAnimate = false;
    bool winNewLevel = false;
    bool hideFreeStone = false;
    bool showLogin = false;
    bool hadLogin = false;
    bool userLoseStar = false;
    bool firstTimeRoulette = true;
    // 0 never asked; the game-flow screens keep their own states here.
    double rated = 0.0;
    int dropLine = 0;
    int dropRange = 0;
    double lifeForeverPCutTime = 0.0;
    double rouletteTime = 0.0;
    double gameWaitTime = 0.0;

protected:
    UsersData();
    virtual bool init(MapConfig* levelTable);

private:
    void loadFrom(SaveReader& reader);
    void writeValues();
    void applyPropThresholds();
    bool validLevel(int level) const { return level >= 1 && level <= kLevelSlots; }
    int clampLevel(int level, int lowest) const;
    template <typename Count> int countThemeLevels(int theme, Count counts) const;

    mutable std::recursive_mutex m_mutex;
    MapConfig* m_levelTable = nullptr;
    kestrel::KSArray* m_levels = nullptr;
    OffsetInt m_lastPlayedLevel;
    OffsetInt m_openedLevel;
    OffsetInt m_nextLevel;
    MaskedCount m_diamond;
    MaskedCount m_props[kPropCount];
    int m_curParvelFigure = kFiguresFirst;
    bool m_figuresBought[3] = {false, false, false};
    bool m_noAD = false;
    bool m_lifeForever = false;
};
