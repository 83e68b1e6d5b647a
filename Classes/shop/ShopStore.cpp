/*
 * Keeps the store the shop uses: an installed one when set, otherwise a file-level standard
 * instance whose purchase never grants and whose price list is empty.
 */
#include "shop/ShopStore.h"

#include "platform/PlatformQueue.h"

#include <cstdio>

namespace {

ShopStore s_standard;
ShopStore* s_installed = nullptr;

} // namespace

ShopStore* ShopStore::shared()
{
    return s_installed ? s_installed : &s_standard;
}

void ShopStore::setShared(ShopStore* store)
{
    s_installed = store;
}

void ShopStore::purchase(int product, Answer answer)
{
    std::fprintf(stderr, "shop: no store to buy product %d\n", product);
    // The answer goes through the platform queue, so it arrives after purchase returns.
    PlatformQueue::shared()->post(0.0, [product, answer] {
        if (answer)
            answer(product, false);
    });
}

void ShopStore::loadPrices(PricesAnswer answer)
{
    PlatformQueue::shared()->post(0.0, [answer] {
        if (answer)
            answer({});
    });
}
