#pragma once

#include "nodes/KSLayer.h"

// The battle's overlay: gold and wave labels, mission marks and the battle
// clock.
class GameHUD : public kestrel::KSLayer {
public:
    static GameHUD* create();

    virtual void setMoneyLabel(int gold);
    // Shown as two digits.
    virtual void setWaveLabel(int wave);
    // Mission position 1..3: 2 succeeded, 3 failed.
    virtual void setMissionMark(int position, int mark);
    // Battle openings; each popup starts the countdown when closed.
    virtual void showPropIntroPopup(int prop);
    virtual void showModeTourPopup();
    virtual void showNewTowerPopup();
    // True when the tutorial overlay drives the battle's start.
    virtual bool startsTutorial();
    // The Parvel's idle animation, again after a hurt picture.
    virtual void resumeParvelAnimation();
    // Starts the one-second battle clock.
    void startBattleClock();
    void battleClockTick(float dt);

protected:
    GameHUD() = default;
};
