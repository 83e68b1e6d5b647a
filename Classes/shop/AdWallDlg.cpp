/*
 * Builds a full-screen dimmed notice with a tips picture, a get button and a close button, and
 * takes every touch at priority 9 while shown. The opening shop passes its button tag through
 * setWallButton before any press. onButton turns that tag into a wall number, clears the stone
 * shop's wallDialogOpen flag and detaches the notice; only the get button then opens that offer
 * wall.
 */
#include "shop/AdWallDlg.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "menu/MenuKit.h"
#include "platform/BridgeFunctions.h"
#include "shop/StoneShop.h"

#include "core/KSDirector.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "sprites/KSSprite.h"

using namespace kestrel;

namespace {

constexpr int kMenuSound = 3;

} // namespace

AdWallDlg* AdWallDlg::create()
{
    return MenuKit::initialised(new AdWallDlg());
}

bool AdWallDlg::init()
{
    setKeypadEnabled(true);
    if (!KSLayer::init())
        return false;
    DataModel::getModel()->modalFlag = true;
    setTouchEnabled(true);
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const KSSize design = adapter->designSize;
    const float f = adapter->artFactor();
    const float margin = adapter->sideMargin.width;
    // Alpha 180 of 255 dims the screen below. The dim layer holds every other picture and the
    // menu, so if it fails the notice stays empty but still counts as initialised.
    KSLayerColor* dim = KSLayerColor::create(ksColor4B{0, 0, 0, 180}, design.width, design.height);
    if (!dim)
        return true;
    dim->setPosition(KSPoint(0, 0));
    addChild(dim);
    if (KSSprite* tips = KSSprite::createWithSpriteFrameName("buystone_free_tips.png")) {
        tips->setPosition(KSPoint(design.width / 2, design.height / 2));
        dim->addChild(tips);
    }
    KSMenu* menu = KSMenu::create();
    if (!menu)
        return true;
    if (KSMenuItemSprite* get = MenuKit::button("btn_green_b.png", "btn_green_b_pressed.png", nullptr, this,
                                                menu_selector(AdWallDlg::onButton), kGetTag, 1.0f)) {
        if (KSSprite* caption = KSSprite::createWithSpriteFrameName("buystone_free_get.png")) {
            caption->setPosition(KSPoint(150 * f, 50 * f));
            get->addChild(caption, 1);
        }
        // Design points are scaled by the art factor, and the button is shifted right by the side
        // margin's width.
        get->setPosition(KSPoint(479 * f + margin, 142 * f));
        menu->addChild(get);
    }
    KSSprite* closeNormal = KSSprite::createWithSpriteFrameName("popup_close.png");
    KSSprite* closePressed = KSSprite::createWithSpriteFrameName("popup_close.png");
    if (closeNormal && closePressed) {
        if (KSMenuItemSprite* close =
                KSMenuItemSprite::create(closeNormal, closePressed, KSSprite::createWithSpriteFrameName("popup_close.png"),
                                         this, menu_selector(AdWallDlg::onButton), 1.1f)) {
            close->setTag(kCloseTag);
            close->setPosition(KSPoint(839 * f + margin, 538 * f));
            menu->addChild(close);
        }
    }
    menu->setPosition(KSPoint(0, 0));
    dim->addChild(menu, 2, 2);
    return true;
}

void AdWallDlg::onButton(KSObject* sender)
{
    auto* button = dynamic_cast<KSMenuItem*>(sender);
    if (!button)
        return;
    DataModel::getModel()->playEffect(kMenuSound);
    // Disabling the whole menu first stops a second tap from running this handler again while the
    // notice goes away.
    if (auto* menu = dynamic_cast<KSMenu*>(button->getParent()))
        menu->setEnabled(false);
    const int tag = button->getTag();
    if (tag != kGetTag && tag != kCloseTag)
        return;
    // Counts walls from 1: the stone shop's first wall tag gives 1 and the next two give 2 and 3.
    // Any other wallButton gives a number outside 1..3, so no wall opens.
    const int wall = wallButton - StoneShop::kFirstWallTag + 1;
    KSNode* page = getParent();
    // The notice sits on a page of the stone shop, so the shop is its grandparent.
    if (auto* shop = dynamic_cast<StoneShop*>(page ? page->getParent() : nullptr))
        shop->wallDialogOpen = false;
    // The extra reference keeps the notice alive after it leaves its parent, so openOfferWall and
    // release still run on a live object.
    retain();
    removeFromParentAndCleanup(true);
    if (tag == kGetTag && wall >= 1 && wall <= 3)
        openOfferWall(wall);
    release();
}

void AdWallDlg::onExit()
{
    removeAllChildrenWithCleanup(true);
    KSLayer::onExit();
}

void AdWallDlg::registerWithTouchDispatcher()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool AdWallDlg::ksTouchBegan(KSTouch*, KSEvent*)
{
    return true;
}
