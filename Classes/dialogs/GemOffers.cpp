/*
 * Thin wrappers that let host dialogs create and drive the gem shop panel while holding only a
 * KSNode pointer. slideIn and refreshShop do nothing unless the node is a StoneShop, which
 * includes a null node. openNoStones attaches the no-stones dialog to its owner and fixes it to
 * the stones offer.
 */
#include "dialogs/GemOffers.h"

#include "CPlatfromSizeAdapter.h"
#include "screens/CommonDlg.h"
#include "shop/NoStoneDlg.h"
#include "shop/StoneShop.h"

#include "sprites/KSSprite.h"

using namespace kestrel;

namespace GemOffers {

KSNode* addShop(CommonDlg* dialog)
{
    StoneShop* shop = dialog ? StoneShop::create() : nullptr;
    if (!shop)
        return nullptr;
    // The panel starts parked at kParkedY design units. The host's frame is handed over so the
    // panel can move it away and back.
    shop->setPosition(KSPoint(0, StoneShop::kParkedY * CPlatfromSizeAdapter::sharedAdapter()->artFactor()));
    shop->hostFrame = dialog->getFrame();
    dialog->addChild(shop, kShopZ);
    return shop;
}

void slideIn(KSNode* shop)
{
    if (auto* panel = dynamic_cast<StoneShop*>(shop))
        panel->slideIn();
}

void refreshShop(KSNode* shop)
{
    if (auto* panel = dynamic_cast<StoneShop*>(shop))
        panel->refreshStoneLabel();
}

CommonDlg* openNoStones(CommonDlg* owner, int ownerKind, int z, int tag)
{
    // With no owner, nothing is created and null is returned.
    NoStoneDlg* notice = owner ? NoStoneDlg::create() : nullptr;
    if (!notice)
        return nullptr;
    owner->addChild(notice, z, tag);
    // The owner and its kind are set after addChild, once the notice is on the owner.
    notice->setOwner(owner, ownerKind);
    notice->setKind(NoStoneDlg::kStones);
    return notice;
}

} // namespace GemOffers
