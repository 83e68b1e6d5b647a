#pragma once

#include <string>
#include <vector>

class ShopInterface;

// A product as the store lists it.
struct StoreProduct {
    std::string identifier;
    std::string currencySymbol;
    std::string price;
};

// The store controller: payment permission, the product list with prices,
// payments, and the transactions of the payment queue. It remembers the
// interface that asked last and reports completed payments to it; every
// answer comes later on the platform queue, never inside the call. Main
// thread only.
class StoreService {
public:
    virtual ~StoreService() = default;

    // The installed store (the simulated store, made on first use).
    static StoreService* shared();
    // The installed store, or null while none was made (no side effects).
    static StoreService* existing();
    // Installs a replacement (not owned); null restores the simulated store.
    static void setShared(StoreService* store);
    // Drops the simulated store (tests, process end).
    static void purge();

    // Begins observing transactions, at the first shop interface made: that
    // interface becomes the one reported to unless another asked already,
    // and transactions left unfinished by an earlier run are delivered
    // (granted) after this call. Later calls do nothing.
    virtual void start(ShopInterface* first) = 0;
    virtual bool canMakePayments() const = 0;
    // The product list for the interface's price labels: the first call and
    // every seventh after a request ask the store (a progress overlay shows
    // meanwhile), the others answer from the cache at once.
    virtual void requestProductData(ShopInterface* shop) = 0;
    // A payment for the product identifier; the interface becomes the one
    // reported to. False without payment permission.
    virtual bool payment(const std::string& identifier, ShopInterface* shop) = 0;
    // The interface goes away: nothing is reported to it any more.
    virtual void detach(ShopInterface* shop) = 0;
    // The products of the last answered request.
    virtual const std::vector<StoreProduct>& products() const = 0;
};
