/*
 * Grants shop goods to the save. Store product numbers map to figures or packs. Pack props are
 * added as bought units, and the save is written once after all of them. Each grant plays its
 * sound and logs a buy event.
 */
#include "shop/ShopGrants.h"

#include "data/DataModel.h"
#include "platform/GameCenterInterface.h"
#include "save/UsersData.h"

namespace {

constexpr int kPickSound = 13;
constexpr int kBuySound = 32;
constexpr int kBuyEvent = 8;
constexpr int kSmallPackLog = 12;
constexpr int kLargePackLog = 11;

UsersData* save()
{
    return DataModel::getModel()->usersData;
}

} // namespace

bool ShopGrants::grantStoreProduct(int product)
{
    switch (product) {
    case 12:
    case 13: {
        // Product 12 grants figure 1686 and product 13 grants 1687.
        const int figure = product == 12 ? 1686 : 1687;
        grantFigure(figure, ShopCatalog::figure(figure)->logValue);
        return true;
    }
    case 14:
        grantPackage(ShopCatalog::kSmallPack, kSmallPackLog);
        return true;
    case 15:
        grantPackage(ShopCatalog::kLargePack, kLargePackLog);
        return true;
    default:
        return false;
    }
}

void ShopGrants::logBuy(int value)
{
    GameCenterInterface::create()->logEvent(kBuyEvent, value, 0);
}

int ShopGrants::addBoughtProp(int order, int amount)
{
    UsersData* user = save();
    const int kind = ShopCatalog::prop(order).kind;
    const int before = user->getPropCount(kind);
    // The addition books the units as earned; they were bought.
    const int after = user->addProp(kind, amount, false);
    // When addProp leaves the count unchanged, the earned and bought books stay as they were.
    if (after != before) {
        user->propEarned[kind] -= amount;
        user->propBought[kind] += amount;
    }
    return after;
}

void ShopGrants::grantPackage(const int amounts[ShopCatalog::kPropCount], int logValue)
{
    DataModel::getModel()->playEffect(kBuySound);
    logBuy(logValue);
    // Props with an amount of zero are skipped, and the save is written only after the whole pack.
    for (int order = 0; order < ShopCatalog::kPropCount; ++order)
        if (amounts[order] != 0)
            addBoughtProp(order, amounts[order]);
    save()->save();
}

void ShopGrants::grantFigure(int figure, int logValue)
{
    DataModel::getModel()->playEffect(kPickSound);
    save()->setCurParvelFigure(figure, true);
    logBuy(logValue);
}
