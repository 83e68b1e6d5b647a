/*
 * Runs the modal lock dialog over level selection. init loads two sprite sheets, dims the screen
 * and lays out a panel with the gold cup count, a close button and an unlock button. onButton
 * either closes the dialog or attaches a ShopInterface bridge once and asks it to buy the
 * next-level product for `level`. The bridge's callback calls unlocked, which removes the dialog
 * and asks the parent LevelSel to show that level. DataModel's modalFlag is set in init and
 * cleared or recomputed on each exit path, and onExit unloads the sheets that init loaded.
 */
#include "levelsel/RundelDlg.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "dialogs/DialogKit.h"
#include "levelsel/LevelSel.h"
#include "platform/ShopInterface.h"
#include "screens/CommonDlg.h"
#include "save/UsersData.h"

#include "core/KSDirector.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTextureCache.h"

#include <cstdio>
#include <string>

using namespace kestrel;

namespace {

const char* const kSheets[] = {"Themes/Items/Items03-hd.plist", "Themes/scene/themelocked.plist"};
constexpr int kMenuSound = 3;
constexpr int kNextLevelProduct = 6;

} // namespace

// Two-step creation: a failed init deletes the object; otherwise it goes to the autorelease pool,
// so the caller must add it to a parent or retain it.
RundelDlg* RundelDlg::create()
{
    auto* dialog = new RundelDlg();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

RundelDlg::~RundelDlg()
{
    if (m_shop)
        m_shop->release();
}

bool RundelDlg::init()
{
    if (!KSLayer::init())
        return false;
    // Keeps the screen modal for the dialog's whole life; the close branch of onButton and
    // unlocked are where the flag is cleared or recomputed.
    DataModel::getModel()->modalFlag = true;
    setTouchEnabled(true);
    for (const char* sheet : kSheets)
        KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(sheet);

    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const float f = adapter->artFactor();
    // The side margin shifts the panel sideways on wider screens. Every coordinate below is in
    // design units multiplied by the art factor f, so 478 becomes 956 when f is 2.
    const float offset = adapter->sideMargin.width;
    KSLayerColor* dim =
        KSLayerColor::create(ksColor4B{0, 0, 0, 180}, adapter->designSize.width, adapter->designSize.height);
    if (!dim)
        return true;
    dim->setPosition(KSPoint(0, 0));
    addChild(dim, 100);
    KSSprite* frame = KSSprite::createWithSpriteFrameName("woodbg_title.png");
    if (!frame)
        return true;
    m_frame = frame;
    frame->setPosition(KSPoint(offset + 478 * f, 312 * f));
    dim->addChild(frame, 101);
    auto add = [frame, f](const char* name, float x, float y) {
        if (KSSprite* sprite = KSSprite::createWithSpriteFrameName(name)) {
            sprite->setPosition(KSPoint(x * f, y * f));
            frame->addChild(sprite);
        }
    };
    add("themelocked_title.png", 412, 508);
    add("themelocked_sep.png", 411, 259);
    add("themelocked_goldcup.png", 229, 269);
    add("themelocked_buy.png", 596, 269);
    if (KSLabelAtlas* cups = KSLabelAtlas::create("00", "Themes/Items/num_white_18.png", static_cast<uint32_t>(18 * f),
                                                  static_cast<uint32_t>(30 * f), '.')) {
        cups->setString(std::to_string(DataModel::getModel()->usersData->getGoldCupCount()).c_str());
        // Anchored at its right edge, so counts of 7 and of 120 both end at x = 260 and longer
        // numbers grow to the left.
        cups->setAnchorPoint(KSPoint(1, 0.5f));
        cups->setPosition(KSPoint(260 * f, 108 * f));
        frame->addChild(cups, 1);
    }

    KSMenu* menu = KSMenu::create();
    menu->setPosition(KSPoint(0, 0));
    frame->addChild(menu, 2, 2);
    KSSprite* closeNormal = KSSprite::createWithSpriteFrameName("popup_close.png");
    KSSprite* closeSelected = KSSprite::createWithSpriteFrameName("popup_close.png");
    if (closeNormal && closeSelected) {
        KSMenuItemSprite* close = KSMenuItemSprite::create(closeNormal, closeSelected, nullptr, this,
                                                           menu_selector(RundelDlg::onButton), 1.1f);
        close->setTag(kCloseTag);
        close->setPosition(KSPoint(769 * f, 493 * f));
        menu->addChild(close);
    }
    KSSprite* unlockNormal = DialogKit::captioned("btn_green_m.png", "themelocked_unlock.png");
    KSSprite* unlockPressed = DialogKit::captioned("btn_green_m_pressed.png", "themelocked_unlock.png");
    if (unlockNormal) {
        KSMenuItemSprite* unlock =
            KSMenuItemSprite::create(unlockNormal, unlockPressed ? unlockPressed : DialogKit::captioned("btn_green_m.png", ""),
                                     nullptr, this, menu_selector(RundelDlg::onButton), 1.0f);
        unlock->setTag(kUnlockTag);
        unlock->setPosition(KSPoint(595 * f, 109 * f));
        menu->addChild(unlock);
    }
    return true;
}

void RundelDlg::onButton(KSObject* sender)
{
    auto* button = dynamic_cast<KSNode*>(sender);
    if (!button)
        return;
    DataModel* model = DataModel::getModel();
    model->playEffect(kMenuSound);
    if (button->getTag() == kCloseTag) {
        // Keeps this layer alive across removeFromParentAndCleanup, which can drop the parent's
        // reference, so the flag write still runs on a live object.
        retain();
        removeFromParentAndCleanup(true);
        model->modalFlag = false;
        release();
        return;
    }
    if (button->getTag() != kUnlockTag)
        return;
    if (!m_shop) {
        // Runs only while this dialog is on the stage; the store saves the
        // grant either way.
        m_shop = ShopInterface::attach(this, kStoreBridgeTag, [](ShopInterface* shop, int product) {
            // Reacts only when the owner is still a RundelDlg and the bought product is the
            // next-level one; any other product leaves the dialog open.
            auto* lock = dynamic_cast<RundelDlg*>(shop->getOwner());
            if (lock && product == kNextLevelProduct)
                lock->unlocked(shop->getLevel());
        });
        if (!m_shop)
            return;
    }
    // The level is set again on every tap, so a `level` changed by the opener after the bridge was
    // attached still reaches the store.
    m_shop->setLevel(level);
    m_shop->purchase(kNextLevelProduct);
}

void RundelDlg::unlocked(int openedLevel)
{
    auto* screen = dynamic_cast<LevelSel*>(getParent());
    retain();
    removeFromParentAndCleanup(true);
    DataModel* model = DataModel::getModel();
    // Stays modal while any CommonDlg is still open. For example, with one other dialog open the
    // flag stays true and showLevelInfo is skipped.
    model->modalFlag = CommonDlg::openDialogCount() > 0;
    if (screen && !model->modalFlag)
        screen->showLevelInfo(openedLevel);
    release();
}

void RundelDlg::onExit()
{
    removeAllChildrenWithCleanup(true);
    m_frame = nullptr;
    KSLayer::onExit();
    KSTextureCache* textures = KSTextureCache::sharedTextureCache();
    for (const char* sheet : kSheets) {
        std::string texture(sheet);
        // Drops the six-character ".plist" suffix and adds the texture extension, so
        // "Themes/scene/themelocked.plist" is checked as "Themes/scene/themelocked.pvr.ksz". A
        // sheet whose texture is not cached is left alone.
        texture = texture.substr(0, texture.size() - 6) + ".pvr.ksz";
        if (!textures->textureForKey(texture.c_str()))
            continue;
        KSSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(sheet);
        textures->removeTextureForKey(texture.c_str());
    }
}

void RundelDlg::registerWithTouchDispatcher()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool RundelDlg::ksTouchBegan(KSTouch*, KSEvent*)
{
    // Claims every touch; together with the swallowing registration above, this keeps touches from
    // reaching handlers behind the dialog.
    return true;
}

void RundelDlg::ksTouchMoved(KSTouch*, KSEvent*) {}

void RundelDlg::ksTouchEnded(KSTouch*, KSEvent*) {}
