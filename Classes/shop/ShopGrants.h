#pragma once

#include "shop/ShopCatalog.h"

// What the shop hands over for a pack or a figure: its sound, its "Buy"
// event and the save, one path whether stones paid or the store did. The
// shop dialog adds its counters and figure lights on top.
class ShopGrants {
public:
    // Store products sold through the shop: 12 and 13 the figures 1686 and
    // 1687, 14 and 15 the small and the large pack.
    static bool isShopProduct(int product) { return product >= 12 && product <= 15; }
    // Grants a store product of the shop; false for any other number.
    static bool grantStoreProduct(int product);

    static void grantPackage(const int amounts[ShopCatalog::kPropCount], int logValue);
    static void grantFigure(int figure, int logValue);
    // Adds bought units of a prop (shop order), booked as bought, without
    // saving; the prop's count after it.
    static int addBoughtProp(int order, int amount);
    static void logBuy(int value);
};
