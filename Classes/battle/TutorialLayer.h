#pragma once

#include "base/KSPoint.h"
#include "nodes/KSLayer.h"

namespace kestrel {
class KSArray;
class KSScene;
} // namespace kestrel
class Creep;
class GameHUD;
class Tower;

// The map layer of every battle: obstacles, towers and monsters, the wave,
// spawn and child-spawn timers, and the end of the battle.
class TutorialLayer : public kestrel::KSLayer {
public:
    // Game-over states.
    enum { kRunning = 0, kWon = 1, kLost = 2 };

    // The battle scene with the map layer (z 1, tag 1), the HUD (z 2, tag 2)
    // and the effect layer (z 3, tag 3); null when the level cannot be played.
    static kestrel::KSScene* scene();
    static TutorialLayer* create();
    ~TutorialLayer() override;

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
    // One tower, or with null every built tower.
    void updateUpgradeArrows(Tower* tower);
    void refreshAfterGoldChange(int kind);

    // The Parvel's own tower when the worn figure is one.
    kestrel::KSNode* parvelTower = nullptr;
    GameHUD* hud = nullptr;
    // Tower kinds whose sheets were loaded during the battle.
    kestrel::KSArray* lateTowerKinds = nullptr;
    Tower* selectedTower = nullptr;
    int gameOverState = kRunning;

protected:
    TutorialLayer() = default;
    void endBattle(bool won);
    static kestrel::KSPoint arrowPoint(Tower* tower);
};
