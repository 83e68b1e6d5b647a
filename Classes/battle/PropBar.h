#pragma once

#include "base/KSPoint.h"
#include "nodes/KSNode.h"

#include <map>

namespace kestrel {
class KSSprite;
}
class BarItemSprite;
class GameHUD;

// The five battle props on the HUD's bottom bar (bomb, Parvel hit point,
// speed-up, freeze, slow) with their badges and cooldowns, the props'
// effects on the battle, and the game speed switch. Lives as a child of the
// HUD, so its timers stop and go with the HUD's.
class PropBar : public kestrel::KSNode {
public:
    static constexpr int kHudTag = 7720;
    static constexpr int kFirstItemTag = 100;
    static constexpr int kItemCount = 5;
    static constexpr int kMissionIconTag = 106;
    static constexpr int kTimerTag = 110;
    static constexpr int kFirstIceFrameTag = 1001;
    static constexpr int kSlowApplications = 10;
    static constexpr float kFreezeSeconds = 8.0f;
    static constexpr float kSpeedUpSeconds = 15.0f;
    enum Effect { kFreeze = 1, kSlow = 2, kSpeedUp = 3, kParvelHp = 4, kBombKill = 5 };

    // Builds the items on the bar and adds the prop bar to the HUD (tag
    // 7720); null without a HUD or a bar.
    static PropBar* attach(GameHUD* hud, kestrel::KSSprite* bottomBar);
    // The HUD's prop bar, or null.
    static PropBar* forHud(kestrel::KSNode* hud);
    // 2.0 when the time scale was 1, else 1.0; the answer is the speed
    // button's new state (2 fast, 1 normal).
    static int toggleSpeed();

    // A touch on the bar (HUD coordinates): true when taken.
    bool touchPropBar(kestrel::KSPoint point);
    // Uses the prop of a slot (0 bomb, 1 Parvel hit point, 2 speed-up,
    // 3 freeze, 4 slow) as a tap on it does; false when the slot is missing,
    // cooling, locked, forbidden or out of stock.
    bool useSlot(int slot);
    void applyPropEffect(int kind);
    // The item's in-stock picture and the badge for that stock, none for 0
    // (after the stones dialog or a dropped prop).
    void updatePropItem(int stock, int tag);
    void refreshPendingPropItem();
    void openStoneToProp(int tag);
    void showIceFrame();
    void slowTick(float dt);
    void endFreeze(float dt);
    void endSpeedUp(float dt);

    BarItemSprite* item(int tag) const;
    // The node over the badge background (picture or number), or null.
    kestrel::KSNode* badge(int tag) const;
    kestrel::KSSprite* getBottomBar() const { return m_bar; }

    // Set by the effect layer before a dropped prop flies into the bar.
    int pendingPropTag = 0;
    int slowTicksLeft = 0;

protected:
    PropBar() = default;

private:
    bool initOn(GameHUD* hud, kestrel::KSSprite* bottomBar);
    void createItem(int tag);
    void setBadge(int tag, int stock);
    void useProp(BarItemSprite* item, int tag);
    void playPropAnimation(int tag);
    void runOnce(kestrel::SEL_SCHEDULE selector, float seconds);
    // Every monster on the field (serials 0 up to the spawn count), the boss
    // apart.
    template <typename Visit> void forEachMonster(Visit visit);
    static bool isTimedLevel();

    GameHUD* m_hud = nullptr;
    kestrel::KSSprite* m_bar = nullptr;
    std::map<int, kestrel::KSNode*> m_badges;
};
