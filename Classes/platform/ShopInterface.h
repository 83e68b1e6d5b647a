#pragma once

#include "nodes/KSNode.h"

#include <functional>
#include <string>

// The game side of a store purchase: a node a dialog owns as a child. It
// asks for a product by number, fills the owner's price labels, and after a
// completed payment the product is granted to the save and the owner's
// follow-up runs. The owner link is plain: while the interface is off the
// stage (and for good after clearOwner) the owner is never reached and the
// store forgets the interface.
class ShopInterface : public kestrel::KSNode {
public:
    // Price labels are found on the owner by the tags 1111, then 2, then
    // the product number.
    static constexpr int kPricePageTag = 1111;
    static constexpr int kPricePanelTag = 2;

    // The owner's part of a grant: runs on the main thread after the
    // product was granted, when the rule of the product allows it: products
    // 1 to 4 and 5, 10 only when asked for by this interface last, 6 when
    // the interface's last purchase was 6, 11 always, 12 to 15 only for the
    // shop dialog. A purchase left over from an earlier run may reach any
    // owner: each follow-up acts only on its own products.
    using FollowUp = std::function<void(ShopInterface* shop, int product)>;

    // Autoreleased. Without payment permission an alert says so; the
    // interface is made all the same.
    static ShopInterface* create(kestrel::KSNode* owner, int unused = 0);
    // Made for the owner with its follow-up, added to it as child of that z
    // and tag and retained: the owner releases it when it goes.
    static ShopInterface* attach(kestrel::KSNode* owner, int tag, FollowUp followUp);
    ~ShopInterface() override;

    void setLevel(int level) { m_unlockLevel = level; }
    int getLevel() const { return m_unlockLevel; }
    int getPendingProduct() const { return m_pendingProduct; }
    // Null while off the stage or after clearOwner.
    kestrel::KSNode* getOwner() const { return m_onStage ? m_owner : nullptr; }
    void setFollowUp(FollowUp followUp) { m_followUp = std::move(followUp); }

    // Forgets the owner and its follow-up and leaves the store's memory.
    void clearOwner();
    void onEnter() override;
    void onExit() override;

    // Price texts: from the online value "IAPPrices" unless the save's
    // language code is "_EN" (any case), then from the store.
    void loadPrices();
    void loadConfigPrices();
    // The store's cached products, each as its currency and price.
    void setStorePrices();
    // Sets the text of the owner's price label of the product; false when
    // there is no such label.
    bool setPriceLabel(int product, const std::string& text);

    // Asks the store for the product (1 to 15; other numbers do nothing).
    void purchase(int product);

    // The grant of a completed payment: the product is applied to the save
    // (also without an interface), the follow-up runs where the rule allows,
    // the grant observer hears it and the success alert is shown.
    static void onPurchased(ShopInterface* shop, int product);

    // A screen that shows what a grant changes (say a lives counter) and
    // must hear of grants that arrive after the dialog that asked closed.
    // One observer at a time; clearing with another owner does nothing.
    using GrantObserver = std::function<void(int product)>;
    static void setGrantObserver(const void* owner, GrantObserver observer);
    static void clearGrantObserver(const void* owner);

protected:
    ShopInterface() = default;
    bool initWithOwner(kestrel::KSNode* owner);

private:
    static void grant(ShopInterface* shop, int product);
    bool followUpAllowed(int product) const;
    void leaveStore();

    kestrel::KSNode* m_owner = nullptr;
    int m_unused = 0;
    int m_pendingProduct = 0;
    int m_unlockLevel = 0;
    FollowUp m_followUp;
    bool m_onStage = true;
    // The store may remember this interface.
    bool m_knownToStore = false;
};
