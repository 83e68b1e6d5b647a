#pragma once

#include "base/KSObject.h"
#include "base/KSPoint.h"
#include "base/KSRect.h"
#include "base/KSSize.h"
#include "base/KSString.h"

#include <cstdint>
#include <vector>

namespace kestrel {
class KSArray;
class KSNode;
} // namespace kestrel
class AnimeFamily;
class Creep;
class GameCenterInterface;
class Goods;
class LevelSel;
class MapConfig;
class MapLevel;
class MapObjectSource;
class ObjectConfig;
class Objects;
class ScreenshotCanvasFactory;
class RenderTextureCanvasFactory;
class TmxMapObjects;
class Tower;
class TutorialLayer;
class UsersData;

// The game's single data object: the save record, the definitions, the level
// table and, during a battle, the whole battle state. Main thread only.
class DataModel : public kestrel::KSObject {
public:
    static constexpr int kHpFactorCount = 30;
    static constexpr int kFirstMonsterKind = 18;
    static constexpr int kFlyingGroupKind = 34;
    static constexpr int kUnlimitedTimeLimit = 6000;

    // Created on first use.
    static DataModel* getModel();
    // Destroys the instance (process end, tests).
    static void purgeModel();
    ~DataModel() override;

    // Battle life cycle. False (and no battle state) when the current level
    // has no record.
    bool resetForLevel();
    void clearLevel();
    void setCurrentLevel(int level);

    Objects* getDefine(int id) const;
    static kestrel::KSRect getSpriteRect(kestrel::KSNode* node);

    // Sounds by sound-table index.
    void playEffect(int index);
    void playEffectFile(const char* path);
    void playMonsterSound(int kind);
    // 1 play (looping), 2 stop, 3 pause, 4 resume.
    void playMusic(int index, int operation);
    void playBombSound();

    // The sharing screenshot "game.jpg" in the writable folder: the battle
    // scene, or with panel the win panel.
    void saveScreenshot(bool panel);
    // "game.jpg" of the children of source but those with the tags left out.
    void saveScreenshotOf(kestrel::KSNode* source, const std::vector<int>& leftOutTags);

    // Waves and spawning.
    void nextWave();
    bool spawnCreep();
    bool spawnCreep2();
    void checkWaveEnd();
    void addChildCreep(kestrel::KSPoint point, int path, int waypointIndex, int count, int parentKind);
    bool spawnChildCreeps();
    void removeGoods(Goods* target);
    // The towers' last choice of target: the boss or, on a gate level, the
    // gate while it stands; null when neither is there.
    Goods* bossOrGate() const;
    int getCreepIndex(int serial) const;
    void setCreepIndex(int poolIndex, int serial);
    // Distinct speed classes of the monsters (float boxes); retained for the
    // caller, who releases it.
    kestrel::KSArray* getSpeedTypes() const;
    void spawnFlyingGroup();
    float getMercyFactor() const;

    // Gold, kills and missions.
    void addMoney(int amount);
    int getMoney() const;
    Tower* buildTower(kestrel::KSPoint point, int kind, int level, int mode);
    void updateTowerMissions(int kind, int event);
    void updateMissions(int towerKind, int targetKind, int gold, const kestrel::KSString* name);
    int getSmallKills() const;
    void addSmallKill();
    // A monster death: gem pacing and the drop itself.
    void countDownGemDrop(kestrel::KSPoint at);

    // Where the flying group's map marks (the level's TMX map unless
    // replaced) and the screenshot's canvas (a render texture unless
    // replaced) come from; null leaves them out. Not owned.
    MapObjectSource* mapObjects = nullptr;
    ScreenshotCanvasFactory* screenshotCanvases = nullptr;

    kestrel::KSString writablePath;
    ObjectConfig* objectConfig = nullptr;
    MapConfig* mapConfig = nullptr;
    UsersData* usersData = nullptr;
    GameCenterInterface* gameCenter = nullptr;
    kestrel::KSArray* creepSpeeds1 = nullptr;
    kestrel::KSArray* creepSpeeds2 = nullptr;
    kestrel::KSArray* builtTowers = nullptr;
    kestrel::KSArray* creepPool = nullptr;
    kestrel::KSArray* creepIndexTable = nullptr;
    kestrel::KSArray* pathPoints1 = nullptr;
    kestrel::KSArray* pathPoints2 = nullptr;
    kestrel::KSArray* buildSites = nullptr;
    kestrel::KSArray* obstacles = nullptr;
    kestrel::KSArray* childGroups = nullptr;
    kestrel::KSArray* randomTowerSites = nullptr;
    kestrel::KSArray* hpFactors = nullptr;
    kestrel::KSArray* battleMissions = nullptr;
    bool keepTextures = false;
    bool levelOver = false;
    bool loopPath = false;
    bool gateDestroyed = false;
    bool spawnFrozen = false;
    bool gateTipPending = true;
    bool backFromBattle = false;
    bool loginPromptChecked = false;
    // A second dialog is stacked on top (the busy flag).
    bool modalDialogOpen = false;
    // A dialog, popup or the pause menu is open, or the battle is not running.
    bool modalFlag = false;
    bool restartFlag = false;
    bool battleRunning = false;
    bool gateActive = false;
    bool starLost = false;
    bool interstitialDue = false;
    int mainMenuAdCount = 0;
    float musicVolume = 0.0f;
    kestrel::KSSize tileSize;
    int mapStyle = 0;
    int newTowerNotice = 0;
    int theme = 0;
    int currentLevel = 0;
    int wave = 0;
    int entryIndex1 = 0;
    int entryIndex2 = 0;
    int spawnSerial = 0;
    int aliveCount = 0;
    int entrySpawned1 = 0;
    int entrySpawned2 = 0;
    int battleResult = 0;
    int endlessBonusHp = 0;
    int parvelHp = 10;
    int gemsToDrop = 0;
    int killsToNextGem = 0;
    int gemsDropped = 0;
    MapLevel* levelRecord = nullptr;
    Goods* playerTarget = nullptr;
    Creep* bossCreep = nullptr;
    TutorialLayer* battleLayer = nullptr;
    AnimeFamily* effectLayer = nullptr;
    LevelSel* levelSelect = nullptr;
    bool allSpawned = false;
    // The last wave's spawn tick has ended: only then may a boss death win.
    bool lastWaveSpawned = false;
    bool showLoginAllowed = false;
    bool childTimerRunning = false;
    int countdown = 0;
    int killCount = 0;
    int adShowCounts[4] = {0, 0, 0, 0};
    float fireIntervalFactor = 1.0f;
    bool effectsCapped = false;
    float elapsed = 0.0f;
    int endlessCycle = 1;

private:
    DataModel();
    bool init();
    void resetBattleState();
    void createBattleLists();
    void releaseBattleLists();
    int nextSpawnKind(int path);
    bool spawnOnPath(int path);
    Creep* findIdleCreep(int kind) const;
    int poolIndexOf(Creep* creep) const;
    Creep* takeCreep(int kind, int path, bool& isNew);
    void registerSpawn(Creep* creep);
    float hpFactorOf(int kind) const;
    int monsterHitPoints(int kind, int base) const;
    // A pooled monster back in play: shown, unslowed, unmarked, no status.
    void clearLastLife(Creep* creep);
    void startFirstMove(Creep* creep, bool isNew);
    void removeObstacle(Goods* obstacle);
    void revealContents(Goods* obstacle);
    void placeHiddenTower(int kind, kestrel::KSPoint at);
    void startBombBlast(Goods* obstacle);
    void showTargetsCleared();
    void winLevel();
    void startEndlessCycle();
    void closeMission(int position, bool succeeded);

    TmxMapObjects* m_levelMaps = nullptr;
    RenderTextureCanvasFactory* m_renderTextures = nullptr;
    int m_goldBase = 0;
    int32_t m_maskedGold = 0;
    int32_t m_maskedSmallKills = 0;
};
