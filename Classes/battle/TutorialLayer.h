#pragma once

#include "base/KSPoint.h"
#include "base/KSSize.h"
#include "nodes/KSLayer.h"

namespace kestrel {
class KSArray;
class KSDictionary;
class KSLabelAtlas;
class KSScene;
class KSSprite;
class KSTMXObjectGroup;
class KSTMXTiledMap;
} // namespace kestrel
class Creep;
class GameHUD;
class Tower;
class TowerDefine;

// The map layer of every battle: obstacles, towers and monsters, the wave,
// spawn and child-spawn timers, and the end of the battle.
class TutorialLayer : public kestrel::KSLayer {
public:
    // Game-over states (distinct from the data model's battle result).
    enum GameOverState { kRunning = 0, kWon = 1, kLost = 2 };
    static constexpr int kParvelTag = 502;
    // Map styles from this one on introduce prop (style - 6).
    static constexpr int kFirstPropIntroMode = 6;

    // The battle scene with the map layer (z 1, tag 1), the HUD (z 2, tag 2)
    // and the effect layer (z 3, tag 3); null when the level cannot be played.
    static kestrel::KSScene* scene();
    static TutorialLayer* create();
    ~TutorialLayer() override;

    // False when the level has no record or its map is missing or unusable.
    bool init() override;
    void onExit() override;

    // Runs startWave once after that many seconds.
    void scheduleNextWave(int seconds);
    void startWave(float dt);
    void spawnTick(float dt);
    void spawnChildTick(float dt);
    // End of a monster's move step.
    void onCreepStep(kestrel::KSNode* creep);
    // Each ends the battle at most once.
    virtual void gameWin();
    virtual void gameLose();
    // The upgrade/sell menu around a tower.
    void showTowerMenu(Tower* tower);
    // 0 without an open menu; else the menu closes: 2 after an upgrade or a
    // sale, 1 otherwise. The point is in layer coordinates.
    int handleTowerMenuTouch(kestrel::KSPoint point);
    // Tower operations of the menu, also for players without touches.
    // Upgrade when below the top level and the gold reaches the price;
    // false (nothing changed) otherwise.
    bool upgradeTower(Tower* tower);
    // Sells a built tower: the refund is credited and answered, the site is
    // free again; -1 for a tower that is not built.
    int sellTower(Tower* tower);
    // Loads the kind's sheet when its frames are missing and remembers it.
    void loadTowerSheet(TowerDefine* define);
    // One tower, or with null every built tower; never at the top level.
    void updateUpgradeArrows(Tower* tower);
    void hideUpgradeArrow(Tower* tower);
    void refreshAfterGoldChange(int kind);

    // Map loading: obstacles, paths, speed tables and build sites from the
    // level's map; false when the paths cannot be walked.
    bool loadMapObjects(kestrel::KSTMXTiledMap* map);
    // Towers standing on the map from the start, and the Parvel's tower.
    void loadPresetTowers();
    // One batch node per allowed tower kind whose texture is cached.
    void createBatchNodes();
    // The battle's start by its mode: a popup, the countdown, or (tutorial)
    // the HUD's overlay.
    void openBattle();

    kestrel::KSSprite* background = nullptr;
    // Created and stored here by the HUD.
    kestrel::KSLabelAtlas* parvelHpLabel = nullptr;
    kestrel::KSSprite* parvelSprite = nullptr;
    // The Parvel's own tower when the worn figure is one.
    kestrel::KSNode* parvelTower = nullptr;
    GameHUD* hud = nullptr;
    // Tower kinds whose sheets were loaded during the battle.
    kestrel::KSArray* lateTowerKinds = nullptr;
    kestrel::KSArray* batchNodes = nullptr;
    // Icons of the tower menu, kept for the next opening.
    kestrel::KSArray* menuItems = nullptr;
    Tower* selectedTower = nullptr;
    int gameOverState = kRunning;
    // The map's size in tiles.
    kestrel::KSSize mapSize;

protected:
    TutorialLayer() = default;
    void endBattle(bool won);
    void arriveAtParvel(Creep* creep);
    void showHurtParvel();
    static kestrel::KSPoint arrowPoint(Tower* tower);
    void createMenuItems(Tower* tower);
    // Half the height of the tower menu's icon of that kind; the fallback
    // while the icon has no size.
    float iconHalfHeight(int kind, float fallback) const;

private:
    void chooseMode(kestrel::KSTMXTiledMap* map);
    void placeArt();
    void loadSheets();
    void loadObstacles(kestrel::KSTMXObjectGroup* group, const char* prop);
    void loadPath(kestrel::KSTMXObjectGroup* group, const char* format, kestrel::KSArray* points, bool loopTest);
    void loadSpeedTables();
    void loadBuildSites(kestrel::KSTMXObjectGroup* group);
    void addRandomTowerSpot(kestrel::KSDictionary* object, float x, float y);
    // Map units to layer coordinates: the design offset and side margin
    // added, cut to whole units when asked, then the art factor.
    static kestrel::KSPoint layerPoint(float x, float y, bool whole);
};
