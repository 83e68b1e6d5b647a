/*
 * Sells the battle prop of one prop bar slot for gems. setProp fills the dialog with the slot's
 * picture, name and counters. Each press of the get button pays the price and saves one prop, and
 * a short balance opens the no-stones dialog instead. The gem balance label and the add button
 * both open the gem shop, which refreshStones updates. Closing the dialog pushes the prop's new
 * stock to the battle's prop bar when anything was bought, then releases the dialog's sprite
 * sheet.
 */
#include "dialogs/StoneToPropDlg.h"

#include "battle/PropBar.h"
#include "battle/TutorialLayer.h"
#include "battle/GameHUD.h"
#include "data/DataModel.h"
#include "dialogs/DialogKit.h"
#include "dialogs/GemOffers.h"
#include "save/UsersData.h"

#include "core/KSDirector.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"

using namespace kestrel;

namespace {

constexpr int kButtonSound = 13;

// One prop for sale: its UsersData kind, its picture and name frames, and its price in gems.
struct PropOffer {
    int prop;
    const char* picture;
    const char* name;
    int price;
};

// By bar tag 100..104.
const PropOffer kProps[] = {
    {UsersData::kBomb, "getprop_bomb.png", "getprop_name_bomb.png", 50},
    {UsersData::kParvelHp, "getprop_blood.png", "getprop_name_blood.png", 50},
    {UsersData::kSpeed, "getprop_speed.png", "getprop_name_speed.png", 10},
    {UsersData::kFreeze, "getprop_ice.png", "getprop_name_ice.png", 25},
    {UsersData::kSlow, "getprop_slow.png", "getprop_name_slow.png", 25},
};

// Picks the row by the tag's distance from PropBar::kFirstItemTag, so the third tag from the first
// gives speed at 10 gems. Tags before the first one, or kItemCount or more past it, give null.
const PropOffer* offerOf(int tag)
{
    const int index = tag - PropBar::kFirstItemTag;
    return index >= 0 && index < PropBar::kItemCount ? &kProps[index] : nullptr;
}

} // namespace

int StoneToPropDlg::priceOf(int tag)
{
    const PropOffer* offer = offerOf(tag);
    return offer ? offer->price : 0;
}

int StoneToPropDlg::propOf(int tag)
{
    const PropOffer* offer = offerOf(tag);
    return offer ? offer->prop : -1;
}

StoneToPropDlg* StoneToPropDlg::create()
{
    auto* dialog = new StoneToPropDlg();
    if (!dialog->initWithFrame(kTitleFrame)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

void StoneToPropDlg::loadResources()
{
    KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheet);
}

void StoneToPropDlg::registerWithTouchDispatcher()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

// Every touch is claimed, and registration sets swallowing, so nothing under the dialog receives
// touches.
bool StoneToPropDlg::ksTouchBegan(KSTouch*, KSEvent*)
{
    return true;
}

void StoneToPropDlg::initContent()
{
    setTouchEnabled(true);
    KSSprite* frame = getFrame();
    if (!frame)
        return;
    DialogKit::place(frame, "getprop_title.png", 412, 509);
    DialogKit::place(frame, "getprop_stone.png", 413, 353);
    DialogKit::place(frame, "sepline.png", 412, 152);
    DialogKit::place(frame, "stone_amountbg.png", 258, 214);
    const KSSize size = frame->getContentSize();
    KSMenu* menu = KSMenu::create();
    menu->setPosition(KSPoint(0, 0));
    frame->addChild(menu, 99);
    if (KSMenuItemSprite* add = DialogKit::pictureButton("stone_add.png", kAddStonesTag, this,
                                                         menu_selector(StoneToPropDlg::onButton), 1.1f)) {
        add->setPosition(KSPoint(0.415f * size.width, 0.39f * size.height));
        menu->addChild(add);
    }
    if (KSMenuItemSprite* get = DialogKit::pictureButton("getprop_get.png", kGetTag, this,
                                                         menu_selector(StoneToPropDlg::onButton), 1.1f)) {
        get->setPosition(KSPoint(0.5f * size.width, 0.18f * size.height));
        menu->addChild(get);
    }
    gemShop = GemOffers::addShop(this);
}

// Only the first call with a known tag fills the dialog. Later calls and unknown tags return at
// once, so price, picture and counters always belong to one prop.
void StoneToPropDlg::setProp(int tag)
{
    const PropOffer* offer = offerOf(tag);
    KSSprite* frame = getFrame();
    if (!offer || !frame || propTag != 0)
        return;
    propTag = tag;
    price = offer->price;
    const float f = DialogKit::artFactor();
    propPicture = DialogKit::place(frame, offer->picture, 413, 353);
    DialogKit::place(frame, offer->name, 516, 213);
    if (KSLabelAtlas* gems = DialogKit::digits("0000", "0")) {
        gems->setPosition(KSPoint(220 * f, 198 * f));
        frame->addChild(gems, 111, kGemLabelTag);
        gemLabel = gems;
    }
    DialogKit::place(frame, "counterbg_s.png", 621, 213);
    // The bought counter starts at 0 and only buy moves it.
    if ((boughtLabel = DialogKit::digits("00", "0"))) {
        boughtLabel->setPosition(KSPoint(610 * f, 198 * f));
        frame->addChild(boughtLabel, 1);
    }
    refreshStones();
}

void StoneToPropDlg::refreshStones()
{
    DialogKit::setNumber(static_cast<KSLabelAtlas*>(gemLabel), "%d", DataModel::getModel()->usersData->getDiamond());
    if (gemShop)
        GemOffers::refreshShop(gemShop);
}

void StoneToPropDlg::onButton(KSObject* sender)
{
    auto* button = dynamic_cast<KSNode*>(sender);
    // Nothing below the no-stones dialog answers while it is open.
    if (!button || DataModel::getModel()->modalDialogOpen)
        return;
    if (button->getTag() == kGetTag)
        buy();
    else if (button->getTag() == kAddStonesTag)
        openGemShop();
}

void StoneToPropDlg::buy()
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    if (propTag == 0)
        return;
    if (user->getDiamond() < price) {
        // The tag check keeps repeated presses from stacking a second no-stones dialog.
        if (getChildByTag(kNoStonesTag))
            return;
        GemOffers::openNoStones(this, GemOffers::kPropOwner, 99, kNoStonesTag);
        return;
    }
    // With 60 gems, a bomb at 50 leaves 10 and counts one bought. The next press finds 10 below 50
    // and opens the no-stones dialog.
    model->playEffect(kButtonSound);
    ++boughtCount;
    // The prop is saved with its payment.
    user->addDiamond(-price, false);
    user->addProp(propOf(propTag), 1, false);
    user->save();
    DialogKit::setNumber(boughtLabel, "%d", boughtCount);
    refreshStones();
}

void StoneToPropDlg::openGemShop()
{
    GemOffers::slideIn(gemShop);
}

void StoneToPropDlg::ksTouchEnded(KSTouch* touch, KSEvent*)
{
    // Touches on the balance are ignored until setProp has made the gem label, and while a modal
    // dialog is open.
    if (!gemLabel || DataModel::getModel()->modalDialogOpen)
        return;
    const float f = DialogKit::artFactor();
    const KSPoint at = gemLabel->getPosition();
    // The label's position is in scaled points. Dividing by the art factor brings it back to
    // design units, and the 100 by 38 box is placed 12 units left of the label.
    if (DialogKit::touchInBox(getFrame(), touch, KSPoint(at.x / f - 12, at.y / f), 100, 38))
        openGemShop();
}

void StoneToPropDlg::onExit()
{
    // The prop bar only receives the saved count after at least one purchase, and only when a
    // battle layer with a HUD exists.
    if (boughtCount > 0) {
        DataModel* model = DataModel::getModel();
        GameHUD* hud = model->battleLayer ? model->battleLayer->hud : nullptr;
        if (PropBar* bar = PropBar::forHud(hud))
            bar->updatePropItem(model->usersData->getPropCount(propOf(propTag)), propTag);
    }
    CommonDlg::onExit();
    // The sheet is released after the base class has left the scene.
    DialogKit::releaseSheet(kSheet);
}
