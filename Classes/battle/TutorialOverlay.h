#pragma once

#include "base/KSPoint.h"
#include "base/KSRect.h"
#include "nodes/KSNode.h"

namespace kestrel {
class KSSprite;
}
class GameHUD;

// The first level's three-step lesson over the battle: build a tower on the
// first build site, upgrade it, read the last word; or skip. The panel, the
// blinking circle on the site and the pointing hand; ends by starting the
// battle's countdown. Lives as a child of the HUD.
class TutorialOverlay : public kestrel::KSNode {
public:
    static constexpr int kHudTag = 7721;
    static constexpr int kPanelTag = 2003;
    static constexpr int kPointerTag = 1002;
    static constexpr int kCircleTag = 1001;
    static constexpr int kMarkTag = 1004;
    static constexpr int kSkipMenuTag = 224;
    static constexpr int kSkipTag = 20;
    // 0 none, 1 build, 2 upgrade, 3 final message, 4 leaving, 5 ending.
    enum Step { kNone = 0, kBuild = 1, kUpgrade = 2, kFinal = 3, kLeaving = 4, kEnding = 5 };

    // Hides the bars, builds the panel, circle, pointer and skip button and
    // runs step 1; null without a HUD.
    static TutorialOverlay* start(GameHUD* hud);
    static TutorialOverlay* forHud(kestrel::KSNode* hud);

    // The lesson's share of the battle's touches (maps of the tutorial style).
    // A touch on the first build site opens the build menu judged at a gold
    // of 100; true in every case (the touch ends there).
    static bool touchSite(GameHUD* hud, kestrel::KSPoint point, kestrel::KSPoint centre);
    // The tower menu answered (2: an upgrade or a sale) for a touch that
    // started with that gold.
    static void afterTowerMenu(GameHUD* hud, int answer, int goldBefore);
    // A tower's menu opened: only upgrade and sale show, the hand points at
    // the upgrade.
    static void afterTowerMenuOpened(GameHUD* hud);
    static void afterBuildMenu(GameHUD* hud, bool built);

    // Performs the stored step (2 to 5; others do nothing).
    void tutorialStep();
    void endTutorial(bool skip);
    // The skip button.
    void onSkip(kestrel::KSObject* sender);

    // The pointer points at the first build site, or at an icon.
    void pointAtSite();
    void pointAt(kestrel::KSPoint iconPosition);
    // The circle over the first build site, or over an icon.
    void circleAtSite();
    void circleAt(kestrel::KSPoint position);
    void hideGuides();
    // The first build site's rectangle (map layer coordinates); empty without one.
    static kestrel::KSRect firstSite();

    int step = kNone;
    kestrel::KSSprite* getPanel() const { return m_panel; }
    kestrel::KSSprite* getPointer() const { return m_pointer; }

protected:
    TutorialOverlay() = default;

private:
    bool initOn(GameHUD* hud);
    kestrel::KSNode* panelChild(int tag) const;
    void showStepOne();
    void movePointer(kestrel::KSPoint anchorAt);

    GameHUD* m_hud = nullptr;
    kestrel::KSSprite* m_panel = nullptr;
    kestrel::KSSprite* m_pointer = nullptr;
    kestrel::KSSprite* m_circle = nullptr;
};
