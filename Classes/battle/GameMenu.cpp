/*
 * Runs the in-battle pause menu: a dimmed full-screen layer under a panel that drops in with the
 * level number and four buttons whose tags menuCallback dispatches on. init records whether timers
 * were already paused, and Continue restores exactly that state after resumeBattle. Restart and
 * Home may first replace the panel with a one-time quit warning when a life star is at stake,
 * keeping the chosen action in m_pending. The warning's OK then runs it through leave, and Cancel
 * resumes. restartLevel and goHome spend the star where needed and hand the scene change to
 * BattleExit.
 */
#include "battle/GameMenu.h"

#include "CPlatfromSizeAdapter.h"
#include "actions/KSMoveTo.h"
#include "actions/KSSequence.h"
#include "battle/BattleExit.h"
#include "battle/GameHUD.h"
#include "battle/TutorialLayer.h"
#include "core/KSDirector.h"
#include "core/KSScheduler.h"
#include "data/DataModel.h"
#include "defs/Objects.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "battle/BattleServices.h"
#include "save/UsersData.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"

#include <string>

using namespace kestrel;

namespace {
// This sheet is loaded only when the quit warning is shown.
constexpr const char* kWarningSheet = "Themes/Items/Items03-hd.plist";
constexpr int kButtonSound = 3;
constexpr int kBattleMusic = 38;
constexpr int kMenuMusic = 33;
constexpr int kBonusHpFigure = 1687;
constexpr int kNumberFont = -8;
// Alpha of the dim layer, out of 255.
constexpr uint8_t kDimAlpha = 178;

float artFactor() { return CPlatfromSizeAdapter::sharedAdapter()->artFactor(); }
float margin() { return CPlatfromSizeAdapter::sharedAdapter()->sideMargin.width; }

// Null when no battle layer exists, so every caller checks the result before touching the HUD.
GameHUD* battleHud()
{
    TutorialLayer* layer = DataModel::getModel()->battleLayer;
    return layer ? layer->hud : nullptr;
}

KSScheduler* scheduler() { return KSDirector::sharedDirector()->getScheduler(); }
} // namespace

// Failed init deletes the object directly. Only a built menu is handed to autorelease.
GameMenu* GameMenu::create()
{
    auto* menu = new GameMenu();
    if (!menu->init()) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

// An existing menu under the tag is only made visible again. It is not re-initialised, so its
// captured pause state and panel stay as they were.
GameMenu* GameMenu::showOn(KSNode* scene)
{
    if (!scene)
        return nullptr;
    if (auto* shown = dynamic_cast<GameMenu*>(scene->getChildByTag(kSceneTag))) {
        shown->setVisible(true);
        return shown;
    }
    GameMenu* menu = create();
    if (menu)
        scene->addChild(menu, kSceneZ, kSceneTag);
    return menu;
}

void GameMenu::dismissFrom(KSNode* scene)
{
    // The tagged child is removed only if it really is a GameMenu, so another node under tag 4 is
    // left alone.
    if (scene && dynamic_cast<GameMenu*>(scene->getChildByTag(kSceneTag)))
        scene->removeChildByTag(kSceneTag, true);
}

bool GameMenu::init()
{
    if (!KSLayer::init())
        return false;
    m_panel = KSSprite::createWithSpriteFrameName("adv_menu_bg.png");
    // A paused battle without buttons could never go on.
    if (!m_panel)
        return false;
    // Captured before anything else changes the scheduler; the Continue button gives this value
    // back.
    timersPausedBefore = scheduler()->m_bPauseTimers != 0;
    const float f = artFactor();
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    if (KSLayerColor* dim = KSLayerColor::create(ksColor4B{0, 0, 0, kDimAlpha}, design.width, design.height)) {
        dim->setPosition(KSPoint(0, 0));
        addChild(dim, 0);
    }
    addChild(m_panel, 188, kPanelTag);

    DataModel* model = DataModel::getModel();
    if (Objects* font = model->getDefine(kNumberFont)) {
        // HD art doubles the glyph cell size of the number font.
        const int scale = CPlatfromSizeAdapter::sharedAdapter()->hdArt ? 2 : 1;
        KSLabelAtlas* level =
            KSLabelAtlas::create("000", font->frameFormat.getCString(), static_cast<uint32_t>(font->size.width) * scale,
                                 static_cast<uint32_t>(font->size.height) * scale, '.');
        if (level) {
            level->setString(std::to_string(model->currentLevel).c_str());
            level->setAnchorPoint(KSPoint(0.5f, 0.5f));
            level->setPosition(KSPoint(248 * f, 468 * f));
            m_panel->addChild(level, 31);
        }
    }
    KSMenu* menu = KSMenu::create();
    menu->setPosition(KSPoint(0, 0));
    m_panel->addChild(menu, 1, kMenuTag);
    addButton(menu, kContinue, "btn_green_b.png", "btn_green_b_pressed.png", "adv_menu_continue.png", 150, 250, 384,
              KSMenuItemSprite::kDefaultSelectedScale);
    addButton(menu, kRestart, "btn_blue_b.png", "btn_blue_b_pressed.png", "adv_menu_restart.png", 150, 250, 274,
              KSMenuItemSprite::kDefaultSelectedScale);
    addButton(menu, kHome, "adv_menu_sbtn.png", "adv_menu_sbtn.png", "adv_menu_home.png", 70, 166, 164, 1.1f);
    addButton(menu, kShare, "adv_menu_sbtn.png", "adv_menu_sbtn.png", "adv_menu_weibo.png", 70, 336, 164, 1.1f);

    // The panel starts above the screen at y 890, moves down to 310 in 0.2 s and settles back to
    // 340 in 0.1 s, which gives a short bounce.
    const float x = (480 + margin()) * f;
    m_panel->setPosition(KSPoint(x, 890 * f));
    m_panel->runAction(
        KSSequence::create(KSMoveTo::create(0.2f, KSPoint(x, 310 * f)), KSMoveTo::create(0.1f, KSPoint(x, 340 * f))));
    return true;
}

// Missing normal or pressed frames skip the button silently. The tag is set on the item and used
// as its child tag, and menuCallback reads it back. The caption is placed at captionX across and
// half the normal sprite's height up.
void GameMenu::addButton(KSNode* menu, int tag, const char* normal, const char* pressed, const char* caption,
                         float captionX, float x, float y, float pressedScale)
{
    KSSprite* up = KSSprite::createWithSpriteFrameName(normal);
    KSSprite* down = KSSprite::createWithSpriteFrameName(pressed);
    if (!up || !down)
        return;
    KSMenuItemSprite* item =
        KSMenuItemSprite::create(up, down, nullptr, this, menu_selector(GameMenu::menuCallback), pressedScale);
    if (!item)
        return;
    const float f = artFactor();
    // On the button's middle row: the buttons differ in height.
    if (KSSprite* text = KSSprite::createWithSpriteFrameName(caption)) {
        text->setPosition(KSPoint(captionX * f, up->getContentSize().height / 2));
        item->addChild(text, 1);
    }
    item->setTag(tag);
    item->setPosition(KSPoint(x * f, y * f));
    menu->addChild(item, 0, tag);
}

// Children are dropped on exit and m_panel is nulled, so no later call reaches a removed panel.
void GameMenu::onExit()
{
    KSLayer::onExit();
    removeAllChildrenWithCleanup(true);
    m_panel = nullptr;
}

void GameMenu::menuCallback(KSObject* sender)
{
    auto* item = dynamic_cast<KSNode*>(sender);
    if (!item)
        return;
    // The director resumes for every button before anything else runs.
    KSDirector::sharedDirector()->resume();
    DataModel* model = DataModel::getModel();
    model->playEffect(kButtonSound);
    auto* menu = dynamic_cast<KSMenu*>(item->getParent());
    // The menu is disabled so a second tap cannot run an action twice. Share turns it back on
    // because it stays on this menu.
    if (menu)
        menu->setEnabled(false);
    switch (item->getTag()) {
    case kContinue: {
        // The menu is gone once off the scene: keep what it knew first.
        const bool pausedBefore = timersPausedBefore;
        model->usersData->save();
        resumeBattle();
        // The timers stay as the HUD had them before the pause.
        scheduler()->m_bPauseTimers = pausedBefore ? 1 : 0;
        break;
    }
    case kRestart:
    case kHome: {
        const int action = item->getTag() == kRestart ? kPendingRestart : kPendingHome;
        if (GameHUD* hud = battleHud())
            hud->setKeypadEnabled(false);
        UsersData* user = model->usersData;
        // The warning appears only while a star is at stake and only once per user. noFirstQuit is
        // saved before the warning shows, so it is not offered again.
        if (!user->noFirstQuit && user->userLoseStar) {
            user->noFirstQuit = true;
            user->save();
            m_pending = action;
            // The panel is taken down. The warning board is added to this layer, which stays as
            // the pause cover.
            removeChildByTag(kPanelTag, true);
            m_panel = nullptr;
            showQuitWarning();
        } else {
            leave(action);
        }
        break;
    }
    case kShare:
        model->saveScreenshot(false);
        if (menu)
            menu->setEnabled(true);
        BattleServices::shared()->shareToWeibo(3);
        BattleServices::shared()->logEvent(5, 1, 0);
        break;
    case kWarningOk:
        leave(m_pending);
        break;
    case kWarningCancel:
        if (GameHUD* hud = battleHud())
            hud->setKeypadEnabled(true);
        resumeBattle();
        break;
    default:
        break;
    }
}

// Undoes the pause in this order: timers run, the menu leaves the scene, the HUD takes touches
// again, battle music plays, and the modal and running flags are reset.
void GameMenu::resumeBattle()
{
    DataModel* model = DataModel::getModel();
    scheduler()->m_bPauseTimers = 0;
    // The parent may hold the last reference.
    retain();
    removeFromParentAndCleanup(true);
    if (GameHUD* hud = battleHud())
        hud->setTouchEnabled(true);
    model->playMusic(kBattleMusic, 4);
    model->modalFlag = false;
    model->battleRunning = true;
    release();
}

// With no pending action (kNone) nothing happens.
void GameMenu::leave(int action)
{
    if (action == kPendingRestart)
        restartLevel();
    else if (action == kPendingHome)
        goHome();
}

// Builds the warning board with OK and Cancel buttons, which menuCallback receives as kWarningOk
// and kWarningCancel.
void GameMenu::showQuitWarning()
{
    KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kWarningSheet);
    KSSprite* board = KSSprite::createWithSpriteFrameName("woodbg_notice.png");
    const float f = artFactor();
    if (!board) {
        // Without the board the warning cannot be answered: leave at once.
        leave(m_pending);
        return;
    }
    board->setPosition(KSPoint((478 + margin()) * f, 312 * f));
    addChild(board, 188, kWarningTag);
    // Frames that cannot be found are skipped, and the board still shows.
    auto place = [&](const char* frame, float x, float y) {
        if (KSSprite* sprite = KSSprite::createWithSpriteFrameName(frame)) {
            sprite->setPosition(KSPoint(x * f, y * f));
            board->addChild(sprite, 1);
        }
    };
    place("menu_warn_top.png", 403, 421);
    place("menu_warn_text.png", 402, 274);
    place("sepline_s.png", 401, 210);
    KSMenu* menu = KSMenu::create();
    menu->setPosition(KSPoint(0, 0));
    board->addChild(menu, 2, 2);
    addButton(menu, kWarningOk, "btn_blue_m.png", "btn_blue_m_pressed.png", "btn_blue_m_ok.png", 130, 267, 154,
              KSMenuItemSprite::kDefaultSelectedScale);
    addButton(menu, kWarningCancel, "btn_green_m.png", "btn_green_m_pressed.png", "btn_green_m_cancel.png", 130, 540,
              154, KSMenuItemSprite::kDefaultSelectedScale);
}

void GameMenu::restartLevel()
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    if (GameHUD* hud = battleHud())
        hud->setKeypadEnabled(false);
    // The time scale is reset to 1 so the next battle does not keep a fast-forward.
    scheduler()->m_fTimeScale = 1.0f;
    model->restartFlag = true;
    BattleExit::countSmallKills();
    const bool starAtStake = user->userLoseStar;
    model->playMusic(0, 2);
    // The restarted battle starts with parvelHp 12 under kBonusHpFigure and 10 otherwise, and
    // touchParvel needs at least 10.
    model->parvelHp = user->getCurParvelFigure() == kBonusHpFigure ? 12 : 10;
    if (!starAtStake) {
        BattleExit::restartBattle(false);
    } else {
        user->useLifeStar();
        // The flag goes before the save, so the stored record does not spend the star again.
        user->userLoseStar = false;
        user->setLastPlayedLevel(model->currentLevel, true);
        // Once the spent star was the last, the player goes to level selection instead of a new
        // battle, and the restart flag is cleared.
        if (user->getLifeStars() > 0) {
            BattleExit::restartBattle(true);
        } else {
            model->restartFlag = false;
            BattleExit::toLevelSelectionAfterStarLoss();
        }
    }
    model->modalFlag = false;
    model->battleRunning = false;
}

// Leaves for level selection, spending and saving the star first when one is at stake. It then
// starts menu music, pauses all timers and sets the interstitial flag.
void GameMenu::goHome()
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    if (GameHUD* hud = battleHud())
        hud->setKeypadEnabled(false);
    model->restartFlag = false;
    model->playMusic(0, 2);
    scheduler()->m_fTimeScale = 1.0f;
    BattleExit::countSmallKills();
    if (user->userLoseStar) {
        user->useLifeStar();
        user->userLoseStar = false;
        user->save();
        BattleExit::toLevelSelectionAfterStarLoss();
    } else {
        BattleExit::toLevelSelection();
    }
    model->playMusic(kMenuMusic, 1);
    scheduler()->m_bPauseTimers = 1;
    model->interstitialDue = true;
}
