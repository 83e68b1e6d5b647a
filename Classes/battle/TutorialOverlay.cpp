/*
 * Runs the build-and-upgrade tutorial as a node on the HUD (tag kHudTag) that owns a panel of
 * three steps, a pulsing circle on the battle layer and a bobbing pointer on the HUD. The HUD and
 * battle code call the static hooks touchSite, afterBuildMenu, afterTowerMenuOpened and
 * afterTowerMenu, which find the overlay through forHud and move the guides. tutorialStep advances
 * on the step field: kUpgrade shows step two; kFinal shows step three and later calls itself as
 * kLeaving, which slides the panel off and calls itself as kEnding, which ends the tutorial and
 * brings back the HUD's bars. Panel parts are tagged 1000 × step + part, so 2003 is step two's
 * text.
 */
#include "battle/TutorialOverlay.h"

#include "CPlatfromSizeAdapter.h"
#include "KSNumber.h"
#include "actions/KSCallFunc.h"
#include "actions/KSDelayTime.h"
#include "actions/KSFadeTo.h"
#include "actions/KSMoveBy.h"
#include "actions/KSMoveTo.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSScaleTo.h"
#include "actions/KSSequence.h"
#include "base/KSArray.h"
#include "battle/AnimeFamily.h"
#include "battle/GameHUD.h"
#include "battle/PropBar.h"
#include "battle/SelSprite.h"
#include "battle/TutorialLayer.h"
#include "data/DataModel.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"

#include <cstdio>

using namespace kestrel;

namespace {
constexpr int kPanelZ = -18;
constexpr int kPointerZ = 7;
constexpr int kCircleZ = 3;
constexpr int kStepZ = 7;

float artFactor() { return CPlatfromSizeAdapter::sharedAdapter()->artFactor(); }

// Theme 1 gets one item sheet and every other theme the other; initOn always loads the theme-1
// sheet.
const char* sheetForTheme(int theme)
{
    return theme == 1 ? "Themes/Items/Items03-hd.plist" : "Themes/Items/Items09-hd.plist";
}

// After the wait, the text moves down to y 124 and back up to 144, taking 0.1 s for each move.
KSFiniteTimeAction* textDrop(float wait)
{
    const float f = artFactor();
    return KSSequence::create(KSDelayTime::create(wait), KSMoveTo::create(0.1f, KSPoint(212 * f, 124 * f)),
                              KSMoveTo::create(0.1f, KSPoint(212 * f, 144 * f)));
}
} // namespace

// Null without a HUD or when init fails. Otherwise the overlay is autoreleased and lives on as the
// HUD's child.
TutorialOverlay* TutorialOverlay::start(GameHUD* hud)
{
    if (!hud)
        return nullptr;
    auto* overlay = new TutorialOverlay();
    if (!overlay->initOn(hud)) {
        delete overlay;
        return nullptr;
    }
    overlay->autorelease();
    return overlay;
}

// Null when the HUD has no child at kHudTag or that child is of another type.
TutorialOverlay* TutorialOverlay::forHud(KSNode* hud)
{
    return hud ? dynamic_cast<TutorialOverlay*>(hud->getChildByTag(kHudTag)) : nullptr;
}

// The guides aim at the first build site; with no sites they aim at an empty rectangle at the
// origin.
KSRect TutorialOverlay::firstSite()
{
    KSArray* sites = DataModel::getModel()->buildSites;
    if (!sites || sites->count() == 0)
        return KSRect();
    return static_cast<KSNumber*>(sites->objectAtIndex(0))->m_rect;
}

// The overlay joins the HUD before anything else, so forHud finds it from the start. The panel
// falls back to an empty sprite so the rest can rely on m_panel. Step parts whose frames are
// missing are skipped, and only step one's parts start visible.
bool TutorialOverlay::initOn(GameHUD* hud)
{
    if (!KSNode::init())
        return false;
    m_hud = hud;
    hud->addChild(this, 0, kHudTag);
    hud->hideBars();
    DataModel* model = DataModel::getModel();
    KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(sheetForTheme(1));
    const float f = artFactor();
    const float offset = CPlatfromSizeAdapter::sharedAdapter()->sideMargin.width;
    m_panel = KSSprite::createWithSpriteFrameName("tour_bg.png");
    if (!m_panel)
        m_panel = KSSprite::create();
    m_panel->setPosition(KSPoint((728 + offset) * f, 310 * f));
    hud->addChild(m_panel, kPanelZ, kPanelTag);
    for (int n = 1; n <= 3; ++n) {
        const char* parts[] = {"tour_%d_no.png", "tour_%d_pic.png", "tour_%d_text.png"};
        const KSPoint places[] = {KSPoint(80, 360), KSPoint(214, 280), KSPoint(212, 144)};
        for (int p = 0; p < 3; ++p) {
            char name[32];
            std::snprintf(name, sizeof name, parts[p], n);
            KSSprite* sprite = KSSprite::createWithSpriteFrameName(name);
            if (!sprite)
                continue;
            sprite->setPosition(KSPoint(places[p].x * f, places[p].y * f));
            sprite->setVisible(n == 1);
            m_panel->addChild(sprite, kStepZ, 1000 * n + p + 1);
        }
    }
    if (KSSprite* mark = KSSprite::createWithSpriteFrameName("tour_rightnow.png")) {
        mark->setPosition(KSPoint(58 * f, 72 * f));
        m_panel->addChild(mark, kStepZ, kMarkTag);
    }
    // The circle exists only when both its frame and the battle layer exist; otherwise m_circle
    // stays null and the circle moves do nothing.
    if ((m_circle = KSSprite::createWithSpriteFrameName("tour_circle.png")) && model->battleLayer) {
        model->battleLayer->addChild(m_circle, kCircleZ, kCircleTag);
        circleAtSite();
        m_circle->runAction(KSRepeatForever::create(
            KSSequence::create(KSFadeTo::create(0.6f, 80), KSFadeTo::create(0.6f, 255))));
    } else {
        m_circle = nullptr;
    }
    if ((m_pointer = KSSprite::createWithSpriteFrameName("tour_pointer.png"))) {
        m_pointer->setAnchorPoint(KSPoint(0.0f, 1.0f));
        hud->addChild(m_pointer, kPointerZ, kPointerTag);
        pointAtSite();
    }
    step = kBuild;
    showStepOne();
    // The skip button is made only when its frame exists.
    KSSprite* skip = KSSprite::createWithSpriteFrameName("tour_skip.png");
    KSSprite* skipDown = KSSprite::createWithSpriteFrameName("tour_skip.png");
    if (KSMenuItemSprite* item =
            skip ? KSMenuItemSprite::create(skip, skipDown, this, menu_selector(TutorialOverlay::onSkip)) : nullptr) {
        item->setTag(kSkipTag);
        item->setPosition(KSPoint(342 * f, 72 * f));
        KSMenu* menu = KSMenu::create(item);
        menu->setPosition(KSPoint(0, 0));
        m_panel->addChild(menu, 1, kSkipMenuTag);
    }
    return true;
}

void TutorialOverlay::showStepOne()
{
    const float f = artFactor();
    // The picture pops from 0.1 to 1.2 and settles at 1.0; the text starts far below and drops
    // into place.
    if (KSNode* picture = panelChild(1002)) {
        picture->setScale(0.1f);
        picture->runAction(KSSequence::create(KSScaleTo::create(0.1f, 1.2f), KSScaleTo::create(0.1f, 1.0f)));
    }
    if (KSNode* text = panelChild(1003)) {
        text->setPosition(KSPoint(212 * f, -356 * f));
        text->runAction(textDrop(0.2f));
    }
}

KSNode* TutorialOverlay::panelChild(int tag) const { return m_panel ? m_panel->getChildByTag(tag) : nullptr; }

void TutorialOverlay::movePointer(KSPoint anchorAt)
{
    if (!m_pointer)
        return;
    m_pointer->setVisible(true);
    m_pointer->stopAllActions();
    m_pointer->setPosition(anchorAt);
    m_pointer->runAction(KSRepeatForever::create(
        KSSequence::create(KSMoveBy::create(0.6f, KSPoint(-30, 30)), KSMoveBy::create(0.6f, KSPoint(30, -30)))));
}

// Site (100, 200, 80, 60) puts the pointer's corner at (146, 230).
void TutorialOverlay::pointAtSite()
{
    const KSRect site = firstSite();
    movePointer(KSPoint(site.origin.x + 30 + 0.2f * site.size.width, site.origin.y + site.size.height - 30));
}

void TutorialOverlay::pointAt(KSPoint icon)
{
    if (!m_pointer)
        return;
    const KSSize size = m_pointer->getContentSize();
    movePointer(KSPoint(icon.x + 0.1f * size.width, icon.y + 0.05f * size.height));
}

void TutorialOverlay::circleAtSite()
{
    const KSRect site = firstSite();
    circleAt(KSPoint(site.origin.x + site.size.width / 2, site.origin.y + site.size.height / 2));
}

void TutorialOverlay::circleAt(KSPoint position)
{
    if (m_circle)
        m_circle->setPosition(position);
}

void TutorialOverlay::hideGuides()
{
    if (m_circle)
        m_circle->setVisible(false);
    if (m_pointer)
        m_pointer->setVisible(false);
}

// A touch whose centre lies outside the first site does nothing. Otherwise the build menu opens
// while gold reads exactly 100, then the old gold comes back: with gold 40, first +60 and then
// -60. The guides move to the first build icon.
bool TutorialOverlay::touchSite(GameHUD* hud, KSPoint point, KSPoint centre)
{
    if (!firstSite().containsPoint(centre))
        return true;
    DataModel* model = DataModel::getModel();
    const int gold = model->getMoney();
    model->addMoney(100 - gold);
    hud->openBuildMenu(point, centre, model->tileSize);
    TutorialOverlay* lesson = forHud(hud);
    if (lesson && hud->buildIcons && hud->buildIcons->count() > 0) {
        const KSPoint icon = static_cast<KSNode*>(hud->buildIcons->objectAtIndex(0))->getPosition();
        lesson->circleAt(icon);
        lesson->pointAt(icon);
    }
    model->addMoney(gold - model->getMoney());
    return true;
}

// Answer 2 with less gold than before means an upgrade was paid for, so the final step follows.
// mapStyle 0 means later sales no longer get the tutorial refund. Other answers send the guides
// back to the site.
void TutorialOverlay::afterTowerMenu(GameHUD* hud, int answer, int goldBefore)
{
    TutorialOverlay* lesson = forHud(hud);
    if (!lesson)
        return;
    DataModel* model = DataModel::getModel();
    if (answer == 2 && model->getMoney() < goldBefore) {
        lesson->hideGuides();
        lesson->step = kFinal;
        model->mapStyle = 0;
        lesson->tutorialStep();
        return;
    }
    lesson->circleAtSite();
    lesson->pointAtSite();
    if (answer == 2) {
        // Sold: only the skip button leads on from here.
        lesson->step = kNone;
        lesson->tutorialStep();
    }
}

// Hides every menu item except upgrade and sell, and puts both guides on the upgrade icon;
// endTutorial shows the hidden items again.
void TutorialOverlay::afterTowerMenuOpened(GameHUD* hud)
{
    TutorialOverlay* lesson = forHud(hud);
    TutorialLayer* map = DataModel::getModel()->battleLayer;
    if (!lesson || !map)
        return;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(map->menuItems, item)
    {
        auto* icon = static_cast<SelSprite*>(item);
        if (icon->kind != SelSprite::kUpgrade && icon->kind != SelSprite::kSell)
            icon->setVisible(false);
        else if (icon->kind == SelSprite::kUpgrade) {
            lesson->pointAt(icon->getPosition());
            lesson->circleAt(icon->getPosition());
        }
    }
}

// Without a built tower, the guides point at the site again; after a build, the pointer hides and
// step two begins.
void TutorialOverlay::afterBuildMenu(GameHUD* hud, bool built)
{
    TutorialOverlay* lesson = forHud(hud);
    if (!lesson)
        return;
    lesson->circleAtSite();
    if (!built) {
        lesson->pointAtSite();
        return;
    }
    if (lesson->m_pointer)
        lesson->m_pointer->setVisible(false);
    lesson->step = kUpgrade;
    lesson->tutorialStep();
}

// Skips straight to leaving, never showing step three.
void TutorialOverlay::onSkip(KSObject*)
{
    step = kLeaving;
    tutorialStep();
}

void TutorialOverlay::tutorialStep()
{
    const float f = artFactor();
    auto show = [&](int tag, bool visible) {
        if (KSNode* node = panelChild(tag))
            node->setVisible(visible);
    };
    switch (step) {
    case kUpgrade: {
        // Hides step one's parts, then shows step two's number, pops in its picture and drops its
        // text.
        for (int tag : {1001, 1002, 1003})
            show(tag, false);
        show(2001, true);
        if (KSNode* picture = panelChild(2002)) {
            picture->setScale(0.0f);
            picture->setVisible(true);
            picture->runAction(KSSequence::create(KSScaleTo::create(0.1f, 0.5f), KSScaleTo::create(0.1f, 1.0f)));
        }
        if (KSNode* text = panelChild(2003)) {
            text->setVisible(true);
            text->setPosition(KSPoint(212 * f, -356 * f));
            text->runAction(textDrop(0.1f));
        }
        if (KSNode* mark = panelChild(kMarkTag))
            mark->setPosition(KSPoint(82 * f, 72 * f));
        pointAtSite();
        break;
    }
    case kFinal: {
        for (int tag : {2001, 2002, 2003, kSkipMenuTag})
            show(tag, false);
        show(3001, true);
        if (KSNode* picture = panelChild(3002)) {
            picture->setScale(0.1f);
            picture->setVisible(true);
            picture->runAction(KSSequence::create(KSScaleTo::create(0.1f, 1.2f), KSScaleTo::create(0.1f, 1.0f)));
        }
        // Set before the delayed call, so that call, about 3.5 s later, runs the leaving branch.
        // Without the text the sequence runs on the overlay itself.
        step = kLeaving;
        KSNode* text = panelChild(3003);
        KSFiniteTimeAction* next = KSCallFunc::create(this, callfunc_selector(TutorialOverlay::tutorialStep));
        KSFiniteTimeAction* shown =
            KSSequence::create(KSDelayTime::create(0.2f), KSScaleTo::create(0.1f, 2.0f), KSScaleTo::create(0.1f, 0.7f),
                               KSScaleTo::create(0.1f, 1.0f), KSDelayTime::create(3.0f), next);
        if (text) {
            text->setScale(0.0f);
            text->setVisible(true);
            text->runAction(shown);
        } else {
            runAction(shown);
        }
        if (KSNode* mark = panelChild(kMarkTag))
            mark->setPosition(KSPoint(104 * f, 72 * f));
        break;
    }
    // Needs step two's text; without it the step stays unchanged and nothing happens. The panel
    // dips 20 units and then moves above the design height by 0.6 of its own height, after which
    // tutorialStep runs as kEnding.
    case kLeaving: {
        KSNode* text = panelChild(2003);
        if (!text)
            return;
        text->setVisible(false);
        step = kEnding;
        if (!m_panel)
            return;
        const KSPoint at = m_panel->getPosition();
        const float height = CPlatfromSizeAdapter::sharedAdapter()->designSize.height;
        m_panel->stopAllActions();
        m_panel->runAction(KSSequence::create(
            KSMoveBy::create(0.1f, KSPoint(0, -20)),
            KSMoveTo::create(0.2f, KSPoint(at.x, height + 0.6f * m_panel->getContentSize().height)),
            KSCallFunc::create(this, callfunc_selector(TutorialOverlay::tutorialStep))));
        break;
    }
    case kEnding: {
        step = kNone;
        // Keeps itself alive: ending removes it from the HUD.
        retain();
        // Copied first, because endTutorial clears m_hud.
        GameHUD* hud = m_hud;
        endTutorial(false);
        if (hud)
            hud->showBars();
        release();
        break;
    }
    default:
        break;
    }
}

// Does nothing when skip is true. Otherwise it removes the pointer, the panel and the circle,
// shows the menu items again, drops a sheet, starts the countdown, and finally takes the overlay
// off the HUD.
void TutorialOverlay::endTutorial(bool skip)
{
    if (skip)
        return;
    DataModel* model = DataModel::getModel();
    // The pointer goes on every theme (it is the HUD's child).
    if (m_pointer) {
        m_pointer->removeFromParentAndCleanup(true);
        m_pointer = nullptr;
    }
    // From here on, sales use the tower's own sell price.
    model->mapStyle = 0;
    if (m_panel) {
        m_panel->removeFromParentAndCleanup(true);
        m_panel = nullptr;
    }
    if (TutorialLayer* layer = model->battleLayer) {
        layer->removeChildByTag(kCircleTag, true);
        layer->removeChildByTag(kPointerTag, true);
        m_circle = nullptr;
        KSObject* item = nullptr;
        KS_ARRAY_FOREACH(layer->menuItems, item)
        static_cast<KSNode*>(item)->setVisible(true);
    }
    KSSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(sheetForTheme(model->theme));
    if (model->effectLayer)
        model->effectLayer->startCountdown();
    // m_hud is cleared before the overlay leaves the HUD, so nothing after the removal touches it.
    GameHUD* hud = m_hud;
    m_hud = nullptr;
    if (hud)
        removeFromParentAndCleanup(true);
}
