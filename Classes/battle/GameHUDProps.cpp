// The HUD's hooks for the prop bar, the popups and the tutorial overlay.
#include "battle/GameHUD.h"

#include "battle/AnimeFamily.h"
#include "battle/BattlePopups.h"
#include "battle/PropBar.h"
#include "battle/TutorialOverlay.h"
#include "data/DataModel.h"

using namespace kestrel;

// When this HUD has no popups layer, the popup is skipped and the countdown starts directly; the
// two other openings follow the same rule.
void GameHUD::showPropIntroPopup(int prop)
{
    if (BattlePopups* popups = BattlePopups::forHud(this))
        popups->showNewProp(prop);
    else
        startCountdown();
}

void GameHUD::showModeTourPopup()
{
    if (BattlePopups* popups = BattlePopups::forHud(this))
        popups->showModeTour();
    else
        startCountdown();
}

void GameHUD::showNewTowerPopup()
{
    if (BattlePopups* popups = BattlePopups::forHud(this))
        popups->showNewTower();
    else
        startCountdown();
}

bool GameHUD::startsTutorial()
{
    // A restarted battle goes straight to its countdown.
    if (DataModel::getModel()->restartFlag)
        return false;
    // An overlay already attached counts as a started tutorial; start is tried only when there is
    // none.
    return TutorialOverlay::forHud(this) || TutorialOverlay::start(this);
}

bool GameHUD::touchPropBar(KSPoint point)
{
    PropBar* bar = PropBar::forHud(this);
    return bar && bar->touchPropBar(point);
}

void GameHUD::addPropItems(KSSprite* bar)
{
    PropBar::attach(this, bar);
}

void GameHUD::onOtherButton(int tag)
{
    if (tag == kSpeedButton) {
        // The button shows whatever state PropBar::toggleSpeed reports after toggling.
        setButtonState(kSpeedButton, PropBar::toggleSpeed());
    } else if (tag == TutorialOverlay::kSkipTag) {
        if (TutorialOverlay* lesson = TutorialOverlay::forHud(this))
            lesson->onSkip(this);
    }
}

bool GameHUD::touchTutorialSite(KSPoint point, KSPoint centre)
{
    return TutorialOverlay::touchSite(this, point, centre);
}
