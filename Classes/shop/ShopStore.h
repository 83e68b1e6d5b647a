#pragma once

#include <functional>
#include <map>
#include <string>

// The store as the shop dialogs see it: purchases of products by number,
// answered later on the main thread. A purchase that succeeds has already
// been granted to the save when the answer comes. The standard store
// forwards to the platform's store service; tests install their own.
class ShopStore {
public:
    using Answer = std::function<void(int product, bool granted)>;
    using PricesAnswer = std::function<void(const std::map<int, std::string>& prices)>;

    virtual ~ShopStore() = default;

    static ShopStore* shared();
    // Installs a replacement (not owned); null restores the standard store.
    static void setShared(ShopStore* store);

    virtual void purchase(int product, Answer answer);
    // Price texts by product number; products the store does not know are
    // left out.
    virtual void loadPrices(PricesAnswer answer);
};
