/*
 * Runs the settings screen. init loads its art sheet, adds the background, tabs and close button,
 * builds the three pages, and shows the first. Every button reports to onButton, which acts on the
 * item's tag; switches flip a UsersData flag, redraw through setToggle, and save. Reset and logout
 * open a confirmation shade; while it is open, DataModel's modalFlag blocks buttons and the back
 * key, and touchAt sends taps to its confirm or cancel piece. leave replaces the scene with the
 * main menu at most once, and onExit tears everything down.
 */
#include "menu/SettingScene.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "menu/MainScene.h"
#include "menu/MenuKit.h"
#include "platform/GameCenterInterface.h"
#include "platform/MenuServices.h"
#include "platform/MicroblogAccount.h"
#include "platform/PlatformHooks.h"
#include "save/UsersData.h"

#include "core/KSDirector.h"
#include "core/KSTouch.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSLayer.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "nodes/KSScene.h"
#include "nodes/KSTransitionSlideInB.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTextureCache.h"

#include <string>

using namespace kestrel;

namespace {

// Sound numbers passed to playEffect: one for selecting an item, one for tabs and closing.
constexpr int kSelectSound = 13;
constexpr int kTabSound = 3;
// Tab names in page order 1 to 3; tab i+1 has the tag kSettingsTab + i.
const char* const kTabNames[] = {"setting", "data", "about"};

// These stems must match those given to makeToggle; every tag other than sound and music falls to
// "option_gamecenter".
const char* toggleStem(int tag)
{
    switch (tag) {
    case SettingScene::kSoundTag: return "option_soundfx";
    case SettingScene::kMusicTag: return "option_bgmusic";
    default: return "option_gamecenter";
    }
}

} // namespace

KSScene* SettingScene::scene()
{
    return MenuKit::sceneWith(create());
}

SettingScene* SettingScene::create()
{
    return MenuKit::initialised(new SettingScene());
}

SettingScene::~SettingScene() = default;

bool SettingScene::init()
{
    if (!ShieldLayer::init())
        return false;
    KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheet);
    setKeypadEnabled(true);
    setTouchEnabled(true);
    MenuKit::addCentred(this, "option_bg.png");
    MenuKit::addTabs(this, "option_title_", kTabNames, 569, kSettingsTab);
    MenuKit::addCloseButton(this, this, menu_selector(SettingScene::onButton), kCloseTag);
    buildSettingsPage();
    buildDataPage();
    buildAboutPage();
    // Pages start hidden, so this is what makes the settings page visible first.
    showTab(1);
    MenuServices::shared()->logEvent(MenuServices::kEventSettings, 6);
    return true;
}

void SettingScene::registerWithTouchDispatcher()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

KSLayer* SettingScene::page(int tab) const
{
    // Tabs are numbered 1 to 3; any other number gives null, so showTab ignores it.
    return tab == 1 ? m_settings : tab == 2 ? m_data : tab == 3 ? m_about : nullptr;
}

KSMenuItemSprite* SettingScene::button(int tag) const
{
    const auto found = m_buttons.find(tag);
    return found == m_buttons.end() ? nullptr : found->second;
}

bool SettingScene::toggleShowsOn(int tag) const
{
    const auto found = m_toggleOn.find(tag);
    // A tag that has never been made into a switch reads as off.
    return found != m_toggleOn.end() && found->second;
}

void SettingScene::showTab(int tab)
{
    KSLayer* shown = page(tab);
    // Choosing the tab already shown changes nothing.
    if (!shown || shown->isVisible())
        return;
    for (int i = 1; i <= 3; ++i)
        if (KSLayer* other = page(i))
            other->setVisible(i == tab);
    MenuKit::markTab(this, "option_title_", kTabNames, tab, kSettingsTab);
}

// A switch: both images are the switch picture carrying the state's label.
KSMenuItemSprite* SettingScene::makeToggle(int tag, const char* stem, bool on, float x, float y)
{
    // For example, option_soundfx that is on gives "option_soundfx_on.png" on the
    // "option_switch_on.png" track.
    const std::string label = std::string(stem) + (on ? "_on.png" : "_off.png");
    const char* track = on ? "option_switch_on.png" : "option_switch_off.png";
    KSMenuItemSprite* item = MenuKit::button(track, nullptr, label.c_str(), this,
                                             menu_selector(SettingScene::onButton), tag, 1.0f);
    if (!item)
        return nullptr;
    item->setPosition(MenuKit::at(x, y));
    m_buttons[tag] = item;
    m_toggleOn[tag] = on;
    return item;
}

void SettingScene::setToggle(int tag, bool on)
{
    KSMenuItemSprite* item = button(tag);
    if (!item)
        return;
    // The recorded state changes even when an image below is missing, so toggleShowsOn follows the
    // user's choice.
    m_toggleOn[tag] = on;
    const std::string label = std::string(toggleStem(tag)) + (on ? "_on.png" : "_off.png");
    for (KSNode* image : {item->getNormalImage(), item->getSelectedImage()}) {
        if (!image)
            continue;
        MenuKit::setFrame(image, on ? "option_switch_on.png" : "option_switch_off.png");
        // Each image's caption is looked up as its child with tag 1 and given the new state's
        // label.
        MenuKit::setFrame(image->getChildByTag(1), label);
    }
}

void SettingScene::writeFigures()
{
    // Only the cup and mission figures are rewritten; the other data-page figures keep their first
    // values.
    if (!m_data)
        return;
    UsersData* user = DataModel::getModel()->usersData;
    auto write = [this](int tag, const std::string& text) {
        if (auto* label = dynamic_cast<KSLabelAtlas*>(m_data->getChildByTag(tag)))
            label->setString(text.c_str());
    };
    write(kCupsLabelTag, std::to_string(user->getGoldCupCount()) + "/" + std::to_string(kLevelCount));
    write(kMissionsLabelTag, std::to_string(user->getAllMissionLevelCount()) + "/" + std::to_string(kLevelCount));
}

void SettingScene::showGameCenterButtons(bool on)
{
    for (KSMenuItemSprite* item : {m_leaderboard, m_achievements}) {
        if (!item)
            continue;
        // Off means half-faded (122 of 255) and not tappable.
        item->setOpacity(on ? 255 : 122);
        item->setEnabled(on);
    }
}

void SettingScene::onButton(KSObject* sender)
{
    auto* item = dynamic_cast<KSNode*>(sender);
    DataModel* model = DataModel::getModel();
    if (!item || model->modalFlag)
        return;
    // A visible confirmation also swallows button presses, in case modalFlag was changed
    // elsewhere.
    for (int tag : {kResetConfirm, kLogoutConfirm}) {
        KSNode* open = getChildByTag(tag);
        if (open && open->isVisible())
            return;
    }
    UsersData* user = model->usersData;
    // The interface may be null; each use below checks it first.
    GameCenterInterface* gameCenter = GameCenterInterface::create();
    MenuServices* services = MenuServices::shared();
    switch (item->getTag()) {
    case kCloseTag:
        model->playEffect(kTabSound);
        leave();
        return;
    case kSoundTag:
        model->playEffect(kSelectSound);
        user->soundFX = !user->soundFX;
        setToggle(kSoundTag, user->soundFX);
        user->save();
        return;
    case kMusicTag:
        model->playEffect(kSelectSound);
        user->bgMusic = !user->bgMusic;
        setToggle(kMusicTag, user->bgMusic);
        // Music restarts to match the new setting before the setting is saved.
        model->playMusic(kMenuMusic, user->bgMusic ? 1 : 2);
        user->save();
        return;
    case kResetTag:
        openConfirmation(kResetConfirm);
        model->playEffect(kSelectSound);
        return;
    case kCloudTag:
        model->playEffect(kSelectSound);
        user->iCloudOpen = !user->iCloudOpen;
        if (gameCenter)
            gameCenter->setICloudOpend(user->iCloudOpen);
        // Turning cloud on loads the stored document, and writeFigures then shows its counts.
        if (user->iCloudOpen)
            services->loadDocument(true);
        setToggle(kCloudTag, user->iCloudOpen);
        writeFigures();
        user->save();
        services->logEvent(MenuServices::kEventSettings, 1);
        return;
    case kLeaderboardTag:
        services->displayLeaderboard();
        model->playEffect(kSelectSound);
        return;
    case kAchievementsTag:
        services->displayAchievements();
        model->playEffect(kSelectSound);
        return;
    case kGameCenterTag:
        model->playEffect(kSelectSound);
        user->gameCenterOn = !user->gameCenterOn;
        showGameCenterButtons(user->gameCenterOn);
        if (gameCenter)
            gameCenter->startGameCenter(user->gameCenterOn);
        setToggle(kGameCenterTag, user->gameCenterOn);
        user->save();
        return;
    case kClassicTag: {
        // Without a content server the button does nothing at all.
        const std::string page = MenuKit::contentUrl("/ios/classic.html");
        if (page.empty())
            return;
        openWebPage(page.c_str());
        model->playEffect(kSelectSound);
        return;
    }
    case kConnectTag:
        services->logEvent(MenuServices::kEventSettings, 2);
        // Login runs elsewhere; this case does not redraw the account row.
        services->loginWeibo();
        return;
    case kLogoutTag:
        openConfirmation(kLogoutConfirm);
        return;
    default:
        return;
    }
}

void SettingScene::ksTouchEnded(KSTouch* touch, KSEvent*)
{
    touchAt(convertTouchToNodeSpace(touch));
}

void SettingScene::touchAt(const KSPoint& point)
{
    for (int tag : {kResetConfirm, kLogoutConfirm}) {
        KSNode* open = getChildByTag(tag);
        if (!open || !open->isVisible())
            continue;
        // Tag 3 confirms and tag 5 cancels; hideConfirmation runs first so modalFlag is already
        // cleared when the action runs.
        if (MenuKit::hits(open->getChildByTag(3), point)) {
            hideConfirmation(tag);
            if (tag == kResetConfirm)
                confirmReset();
            else
                confirmLogout();
        } else if (MenuKit::hits(open->getChildByTag(5), point)) {
            hideConfirmation(tag);
        }
        // While a shade is visible, a tap anywhere is consumed, even one that hits neither button.
        return;
    }
    // Without a visible shade but with modalFlag set, the tabs also ignore taps.
    if (DataModel::getModel()->modalFlag)
        return;
    for (int i = 0; i < 3; ++i) {
        if (MenuKit::hits(getChildByTag(kSettingsTab + i), point)) {
            DataModel::getModel()->playEffect(kTabSound);
            showTab(i + 1);
            return;
        }
    }
}

void SettingScene::confirmReset()
{
    UsersData* user = DataModel::getModel()->usersData;
    // A reset also switches cloud storage off, both in the save and in the interface.
    user->iCloudOpen = false;
    if (GameCenterInterface* gameCenter = GameCenterInterface::create())
        gameCenter->setICloudOpend(false);
    user->resetLevels();
    // The reset alone is not saved: without this the progress comes back.
    user->save();
    setToggle(kCloudTag, false);
    // The reset figures are written back so the data page shows the cleared counts.
    writeFigures();
    MenuServices::shared()->logEvent(MenuServices::kEventSettings, 3);
}

void SettingScene::confirmLogout()
{
    MicroblogAccount::shared()->logout();
    refreshAccountRow();
}

void SettingScene::keyBackClicked()
{
    if (DataModel::getModel()->modalFlag)
        return;
    DataModel::getModel()->playEffect(kTabSound);
    leave();
}

void SettingScene::leave()
{
    // The close button and the back key both call this, so the flag stops a second scene change.
    if (m_leaving)
        return;
    m_leaving = true;
    if (KSScene* menu = MainScene::scene())
        KSDirector::sharedDirector()->replaceScene(KSTransitionSlideInB::create(0.2f, menu));
}

void SettingScene::onExit()
{
    removeAllChildrenWithCleanup(true);
    // Children are gone after removeAllChildrenWithCleanup, so every cached pointer and the button
    // map are cleared with them.
    m_settings = m_data = m_about = nullptr;
    m_connect = m_logout = m_leaderboard = m_achievements = nullptr;
    m_buttons.clear();
    setTouchEnabled(false);
    ShieldLayer::onExit();
    // The screen's sheet is dropped only while its texture is still cached.
    if (KSTextureCache::sharedTextureCache()->textureForKey(kTexture)) {
        KSSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kSheet);
        KSTextureCache::sharedTextureCache()->removeTextureForKey(kTexture);
    }
}
