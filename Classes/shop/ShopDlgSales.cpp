/*
 * Handles the shop's sales: choosing and buying props with stones, packs and figures granted
 * whether stones or the store paid, figure presses, and the no-stones notice. Each stone spend
 * calls UsersData::addDiamond and then refreshStones, so the gem counter matches the save. Prop
 * units go through ShopGrants::addBoughtProp, then ShopCounter::update moves the counter from the
 * old count to the new. Figure changes end in applyFigureStates. subDialogOpen keeps a second
 * confirmation from opening while one is up.
 */
#include "shop/ShopDlg.h"

#include "data/DataModel.h"
#include "menu/MenuKit.h"
#include "platform/GameCenterInterface.h"
#include "save/UsersData.h"
#include "shop/BuyParvelDlg.h"
#include "shop/FigureSprite.h"
#include "shop/NoStoneDlg.h"
#include "shop/ShopCatalog.h"
#include "shop/ShopCounter.h"
#include "shop/ShopGrants.h"
#include "shop/StoneShop.h"

#include "sprites/KSSprite.h"

using namespace kestrel;

namespace {

constexpr int kPickSound = 13;
constexpr int kBuySound = 32;

UsersData* save()
{
    return DataModel::getModel()->usersData;
}

// The achievement a figure reports: 1686 → 1, 1687 → 3, 1688 → 2.
void reportFigure(int id)
{
    // Any other id gives 0 and reports nothing.
    const int which = id == 1686 ? 1 : id == 1687 ? 3 : id == 1688 ? 2 : 0;
    if (which)
        GameCenterInterface::create()->reportBuyParvel(which);
}

} // namespace

void ShopDlg::selectProp(int order)
{
    // Out-of-range orders, locked props and a missing props page are ignored.
    if (order < 0 || order >= kPropCount)
        return;
    const ShopCatalog::Prop& prop = ShopCatalog::prop(order);
    if (!save()->isItemUnlocked(prop.kind) || !propsPage)
        return;
    KSNode* light = propsPage->getChildByTag(kFirstHighlightTag + order);
    // A visible highlight means this prop is already selected, so a repeat press changes nothing
    // and plays no sound.
    if (!light || light->isVisible())
        return;
    selectedPrice = prop.price;
    showTab(kPropsPage);
    DataModel::getModel()->playEffect(kPickSound);
    // Only the chosen prop's highlight stays visible, and that visibility is what the early return
    // above tests.
    for (int other = 0; other < kPropCount; ++other) {
        if (KSNode* node = propsPage->getChildByTag(kFirstHighlightTag + other))
            node->setVisible(other == order);
    }
    MenuKit::setFrame(selectedItemPicture, prop.item);
    MenuKit::setFrame(selectedTextPicture, prop.text);
    MenuKit::setFrame(buyPricePicture, prop.priceTag);
    selectedProp = order;
}

void ShopDlg::buySelectedProp()
{
    UsersData* user = save();
    // Example: 20 stones against a price of 25 opens the notice and charges nothing.
    if (user->getDiamond() < selectedPrice) {
        showNoStones(NoStoneDlg::kStones);
        return;
    }
    DataModel::getModel()->playEffect(kBuySound);
    // The stones are charged and the counter redrawn first, then one unit is added and saved, and
    // last the buy is logged.
    user->addDiamond(-selectedPrice, true);
    refreshStones();
    addPropUnits(selectedProp, 1, true);
    ShopGrants::logBuy(ShopCatalog::prop(selectedProp).logValue);
}

void ShopDlg::addPropUnits(int order, int amount, bool saveNow)
{
    // The count is read before the grant so the counter can animate from the old value to the new.
    const int before = save()->getPropCount(ShopCatalog::prop(order).kind);
    const int after = ShopGrants::addBoughtProp(order, amount);
    if (saveNow)
        save()->save();
    if (counterNodes[order])
        counterNodes[order] = ShopCounter::update(counterNodes[order], order, before, after);
    shownCounts[order] = after;
}

void ShopDlg::grantPackage299()
{
    // Stone-paid packs take the store-product path (14 and 15), so they get the same grant and
    // counter sync as store purchases.
    grantStoreProduct(14);
}

void ShopDlg::grantPackage699()
{
    grantStoreProduct(15);
}

void ShopDlg::grantFigure(int figure, int logValue)
{
    ShopGrants::grantFigure(figure, logValue);
    applyFigureStates();
}

void ShopDlg::grantParvelGirl()
{
    grantStoreProduct(12);
}

void ShopDlg::grantParvelFat()
{
    grantStoreProduct(13);
}

void ShopDlg::grantParvelOld()
{
    // 1688 is not among store products 12 to 15, so it is granted directly rather than through
    // grantStoreProduct.
    grantFigure(1688, ShopCatalog::figure(1688)->logValue);
}

bool ShopDlg::grantStoreProduct(int product)
{
    // Unknown product numbers grant nothing and sync nothing.
    if (!ShopGrants::grantStoreProduct(product))
        return false;
    // Counters move from what they show to what the save now holds.
    syncWithSave();
    return true;
}

bool ShopDlg::buyFigureWithGems(int id)
{
    const ShopCatalog::Figure* figure = ShopCatalog::figure(id);
    UsersData* user = save();
    // A figure priced zero or below cannot be bought this way.
    if (!figure || figure->price <= 0 || user->getDiamond() < figure->price)
        return false;
    user->addDiamond(-figure->price, true);
    refreshStones();
    reportFigure(id);
    user->setCurParvelFigure(id, true);
    applyFigureStates();
    return true;
}

void ShopDlg::pressFigure(int id)
{
    const ShopCatalog::Figure* figure = ShopCatalog::figure(id);
    FigureSprite* button = figureButton(id);
    if (!figure || !button)
        return;
    UsersData* user = save();
    // A figure with cup level 0 needs no purchase: pressing it makes it current unless it already
    // is.
    if (figure->cupLevel == 0) {
        if (user->getCurParvelFigure() == id)
            return;
        DataModel::getModel()->playEffect(kPickSound);
        user->setCurParvelFigure(id, true);
        applyFigureStates();
        return;
    }
    switch (button->state) {
    case FigureSprite::kForSale:
        if (subDialogOpen)
            return;
        // The flag is set before either dialog opens, so a second press is ignored. It is cleared
        // here only when the confirmation cannot be created.
        subDialogOpen = true;
        if (user->getDiamond() < figure->price) {
            showNoStones(figure->noStoneKind);
        } else if (BuyParvelDlg* confirm = BuyParvelDlg::create()) {
            addChild(confirm, 100);
            confirm->setShop(this, id);
        } else {
            subDialogOpen = false;
        }
        return;
    case FigureSprite::kOwned:
    case FigureSprite::kInUse:
        reportFigure(id);
        // For an owned figure that is not current, grantFigure plays the pick sound, makes it
        // current, logs the buy and redraws the figure states.
        if (user->getCurParvelFigure() != id)
            grantFigure(id, figure->logValue);
        return;
    default:
        return;
    }
}

void ShopDlg::showNoStones(int kind)
{
    // A notice that is already open is only made visible again, and the new kind is not applied to
    // it.
    if (KSNode* open = getChildByTag(kNoStoneTag)) {
        open->setVisible(true);
        return;
    }
    NoStoneDlg* notice = NoStoneDlg::create();
    if (!notice)
        return;
    addChild(notice, 100, kNoStoneTag);
    notice->setOwner(this, NoStoneDlg::kShopOwner);
    notice->setKind(kind);
}

void ShopDlg::slideStoneShopIn()
{
    if (stoneShop)
        stoneShop->slideIn();
}
