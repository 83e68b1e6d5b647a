#pragma once

#include "screens/NamedScreen.h"
#include "screens/ShieldLayer.h"

#include <vector>

namespace kestrel {
class KSEvent;
class KSLayer;
class KSMenuItemSprite;
class KSScene;
class KSTouch;
} // namespace kestrel
class HelpSprite;

// The help screen: tips turned with arrows, the monsters, and the grid of
// towers where every tower the player has unlocked shows its details.
class HelpScene : public ShieldLayer, public NamedScreen {
public:
    enum Tag { kTipsTab = 1000, kMonstersTab = 1001, kTowersTab = 1002, kCloseTag = 1003, kLeftTag = 1004,
               kRightTag = 1005, kFirstDotTag = 1006, kTipTag = 1010, kPriceTag = 1011, kTextTag = 1012,
               kPictureTag = 1013, kTitleTag = 1014, kSelectionTag = 1015 };
    static constexpr int kTowerCount = 14;
    static constexpr int kTipCount = 4;
    static constexpr const char* kSheet = "Themes/scene/help-hd.plist";
    static constexpr const char* kTexture = "Themes/scene/help-hd.pvr.ksz";

    static kestrel::KSScene* scene();
    static HelpScene* create();
    ~HelpScene() override;

    bool init() override;
    void onExit() override;
    bool ksTouchBegan(kestrel::KSTouch*, kestrel::KSEvent*) override { return true; }
    void ksTouchMoved(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void ksTouchEnded(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void registerWithTouchDispatcher() override;
    // Same as the close button, while no dialog is open.
    void keyBackClicked() override;
    const char* screenName() const override { return "help"; }

    void onButton(kestrel::KSObject* sender);
    // 1 tips, 2 monsters, 3 towers.
    void showTab(int tab);
    // Taps at a point of the layer.
    void touchAt(const kestrel::KSPoint& point);

    // The tower shown at a grid position (0-based tower number).
    static int towerAt(int position);
    // The opened level from which a grid position is unlocked.
    static int unlockLevel(int position);

    int getTipIndex() const { return m_tipIndex; }
    kestrel::KSLayer* page(int tab) const;
    HelpSprite* icon(int position) const;
    kestrel::KSMenuItemSprite* arrow(bool right) const { return right ? m_rightArrow : m_leftArrow; }

private:
    HelpScene() = default;
    void buildTips();
    void buildMonsters();
    void buildTowers();
    void showTower(int position);
    void turnTip(int step);
    void close();

    kestrel::KSLayer* m_tips = nullptr;
    kestrel::KSLayer* m_monsters = nullptr;
    kestrel::KSLayer* m_towers = nullptr;
    kestrel::KSMenuItemSprite* m_leftArrow = nullptr;
    kestrel::KSMenuItemSprite* m_rightArrow = nullptr;
    std::vector<HelpSprite*> m_icons;
    int m_tipIndex = 1;
    bool m_closing = false;
};
