/*
 * Connects shop screens to the store service. An interface node registers with the shared store
 * when it is initialised, fills price labels from configuration or from the store's products, and
 * starts payments. When a purchase completes, onPurchased grants the product, may run the owner's
 * follow-up, tells the single grant observer and shows a success alert. m_knownToStore marks
 * whether the store must be told to detach this interface on exit or destruction.
 */
#include "platform/ShopInterface.h"

#include "data/DataModel.h"
#include "nodes/KSLabelProtocol.h"
#include "platform/Localization.h"
#include "platform/OverlayHost.h"
#include "platform/StoreProducts.h"
#include "platform/StoreService.h"
#include "save/UsersData.h"
#include "shop/ShopDlg.h"
#include "shop/ShopGrants.h"

#include "platform/KSLog.h"

#include <utility>

using kestrel::KSLog;
using kestrel::KSNode;

namespace {
UsersData* currentSave()
{
    DataModel* model = DataModel::getModel();
    return model ? model->usersData : nullptr;
}

std::string languageCode()
{
    UsersData* save = currentSave();
    // Without a save the region counts as "_CN", so loadPrices then uses the configured prices.
    return save ? save->regionSuffix.getString() : std::string("_CN");
}

std::string localized(const char* key)
{
    return Localization::shared()->text(key);
}

// Holds one observer at a time, keyed by an opaque owner pointer, so only that owner's
// clearGrantObserver removes it.
struct GrantWatch {
    const void* owner = nullptr;
    ShopInterface::GrantObserver observer;
};

GrantWatch& grantWatch()
{
    static GrantWatch watch;
    return watch;
}
} // namespace

void ShopInterface::setGrantObserver(const void* owner, GrantObserver observer)
{
    grantWatch() = GrantWatch{owner, std::move(observer)};
}

void ShopInterface::clearGrantObserver(const void* owner)
{
    if (grantWatch().owner == owner)
        grantWatch() = GrantWatch{};
}

ShopInterface* ShopInterface::create(KSNode* owner, int unused)
{
    ShopInterface* shop = new ShopInterface();
    if (!shop->initWithOwner(owner)) {
        delete shop;
        return nullptr;
    }
    shop->m_unused = unused;
    shop->autorelease();
    return shop;
}

ShopInterface* ShopInterface::attach(KSNode* owner, int tag, FollowUp followUp)
{
    ShopInterface* shop = owner ? create(owner) : nullptr;
    if (!shop)
        return nullptr;
    // Retained on top of the autorelease, so the caller holds a reference of its own besides the
    // owner's child list.
    shop->retain();
    shop->setFollowUp(std::move(followUp));
    owner->addChild(shop, tag, tag);
    return shop;
}

bool ShopInterface::initWithOwner(KSNode* owner)
{
    if (!KSNode::init())
        return false;
    m_owner = owner;
    StoreService* store = StoreService::shared();
    if (!store->canMakePayments())
        OverlayHost::shared()->showAlert("Alert", "You can\xE2\x80\x98t purchase in app store", localized("Close"));
    // The store starts observing with the first interface; purchases left
    // unfinished by an earlier run come to it.
    m_knownToStore = true;
    store->start(this);
    return true;
}

ShopInterface::~ShopInterface()
{
    clearOwner();
}

void ShopInterface::clearOwner()
{
    m_owner = nullptr;
    m_followUp = nullptr;
    leaveStore();
}

void ShopInterface::leaveStore()
{
    if (m_knownToStore) {
        m_knownToStore = false;
        if (StoreService* store = StoreService::existing())
            store->detach(this);
    }
}

void ShopInterface::onEnter()
{
    KSNode::onEnter();
    m_onStage = true;
}

void ShopInterface::onExit()
{
    // Off the stage the owner may be gone at any time.
    m_onStage = false;
    // Detaching on exit as well as in the destructor keeps store answers from reaching an
    // interface whose owner may be gone.
    leaveStore();
    KSNode::onExit();
}

void ShopInterface::loadPrices()
{
    // Only the "_EN" region, in any letter case, asks the store for prices; every other region
    // uses the configured ones.
    if (kestrel::KSString(languageCode()).compareIgnoreCase("_EN") != 0) {
        loadConfigPrices();
        return;
    }
    StoreService* store = StoreService::shared();
    if (store->canMakePayments()) {
        m_knownToStore = true;
        store->requestProductData(this);
    }
}

void ShopInterface::loadConfigPrices()
{
    for (const auto& price : StoreProducts::configPrices(languageCode()))
        setPriceLabel(price.first, price.second);
}

void ShopInterface::setStorePrices()
{
    if (!getOwner())
        return;
    for (const StoreProduct& product : StoreService::shared()->products()) {
        // Identifiers of three characters or fewer are skipped, and so is a product for which
        // numberOf gives 0.
        if (product.identifier.size() <= 3)
            continue;
        if (const int number = StoreProducts::numberOf(product.identifier))
            setPriceLabel(number, product.currencySymbol + product.price);
    }
}

bool ShopInterface::setPriceLabel(int product, const std::string& text)
{
    KSNode* owner = getOwner();
    if (!owner)
        return false;
    // The label is found by tags: the owner's price page, then its panel, then the child tagged
    // with the product number; a missing node or a non-label gives false.
    KSNode* page = owner->getChildByTag(kPricePageTag);
    KSNode* panel = page ? page->getChildByTag(kPricePanelTag) : nullptr;
    KSNode* node = panel ? panel->getChildByTag(product) : nullptr;
    auto* label = dynamic_cast<kestrel::KSLabelProtocol*>(node);
    if (!label)
        return false;
    label->setString(text.c_str());
    return true;
}

void ShopInterface::purchase(int product)
{
    if (!StoreProducts::valid(product))
        return;
    // Remembered so that followUpAllowed can tell whether a completed purchase is the one this
    // interface asked for.
    m_pendingProduct = product;
    m_knownToStore = true;
    StoreService::shared()->payment(StoreProducts::identifierFor(product), this);
}

bool ShopInterface::followUpAllowed(int product) const
{
    // Products 5 and 10 follow up only when they are the pending product here, 6 only when 6 is
    // pending, and 11 always; completing 5 while 10 is pending gets no follow-up.
    switch (product) {
    case 5:
    case 10:
        return product == m_pendingProduct;
    case 6:
        return m_pendingProduct == 6;
    case 11:
        return true;
    default:
        // Figures and packs have no follow-up but the shop dialog's own.
        if (ShopGrants::isShopProduct(product))
            return dynamic_cast<ShopDlg*>(getOwner()) != nullptr;
        return product <= 4 && product == m_pendingProduct;
    }
}

void ShopInterface::grant(ShopInterface* shop, int product)
{
    // Products outside the shop's set are credited straight to the current save by StoreProducts.
    if (!ShopGrants::isShopProduct(product)) {
        StoreProducts::grant(currentSave(), product);
        return;
    }
    // Figures and packs go the shop's way (sound, "Buy" event, save); an open
    // shop dialog that asked also shows them at once.
    auto* dialog = dynamic_cast<ShopDlg*>(shop ? shop->getOwner() : nullptr);
    if (dialog)
        dialog->grantStoreProduct(product);
    else if (currentSave())
        ShopGrants::grantStoreProduct(product);
}

void ShopInterface::onPurchased(ShopInterface* shop, int product)
{
    grant(shop, product);
    KSLog("store: product %d granted", product);
    // The follow-up runs only while an owner and a follow-up are set and followUpAllowed accepts
    // this product.
    if (shop && shop->getOwner() && shop->m_followUp && shop->followUpAllowed(product)) {
        // The follow-up may close the owner and with it this interface.
        shop->retain();
        KSNode* owner = shop->getOwner();
        owner->retain();
        // Copied so the callable being run stays alive even if the follow-up replaces the
        // interface's own.
        const FollowUp followUp = shop->m_followUp;
        followUp(shop, product);
        owner->release();
        shop->release();
    }
    // A copy: the observer may replace itself.
    if (const GrantObserver observer = grantWatch().observer)
        observer(product);
    OverlayHost::shared()->showAlert(localized("Purchase information"), localized("Purchasing success"),
                                     localized("Close"));
}
