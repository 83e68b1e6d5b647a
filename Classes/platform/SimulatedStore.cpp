/*
 * Simulates a store for the numbered products: product data requests, payments and restores, all
 * answered later on the platform queue. A payment ends purchased, failed, cancelled or deferred.
 * Each payment becomes a transaction with an increasing id. Transactions and the id counter are
 * saved to a JSON state file whenever they change, leaving failed ones out. A transaction passes
 * through decide, which asks the player with a sheet or applies a configured outcome. It then goes
 * to settle, which saves the result, and to deliver, which grants or reports it and removes it.
 * Grants and price labels go to m_shopView, the last interface that asked, or to none after
 * detach.
 */
#include "platform/SimulatedStore.h"

#include "platform/Localization.h"
#include "platform/OverlayHost.h"
#include "platform/PlatformQueue.h"
#include "platform/PlatformSettings.h"
#include "platform/PlatformStateFile.h"
#include "platform/ShopInterface.h"
#include "platform/StoreProducts.h"

#include "platform/KSLog.h"

#include <json/json.h>

#include <algorithm>
#include <memory>

using kestrel::KSLog;

namespace {
constexpr double kFailureShowSeconds = 1.0;
constexpr double kRequestFailureShowSeconds = 1.5;
constexpr int kBuyButton = 0;
// The same tiers as the bundled "IAPPrices".
const char* const kDefaultPrices[] = {"6", "18", "30", "68", "18", "6", "6", "6", "12", "12", "12", "12", "12", "18", "45"};

// Turns a state's integer value into the word used in the state file. readState accepts
// "purchased", "deferred" and "purchasing" back.
const char* stateName(int state)
{
    static const char* const names[] = {"purchasing", "deferred", "purchased", "failed"};
    return names[state];
}

std::string localized(const char* key)
{
    return Localization::shared()->text(key);
}

std::string setting(const std::string& key, const std::string& fallback)
{
    return PlatformSettings::shared()->getString("store." + key, fallback);
}

// Every delay setting defaults to half a second.
double delaySetting(const std::string& key)
{
    return PlatformSettings::shared()->getDouble("store." + key, 0.5);
}
} // namespace

SimulatedStore::SimulatedStore()
{
    readState();
}

SimulatedStore::~SimulatedStore()
{
    // Queued tasks, the progress overlay's hide timer and the open sheets all reach this object,
    // so they are cancelled or dismissed here.
    for (uint64_t task : m_tasks)
        PlatformQueue::shared()->cancel(task);
    if (m_hideTask)
        PlatformQueue::shared()->cancel(m_hideTask);
    if (m_progress)
        OverlayHost::shared()->dismiss(m_progress);
    for (int sheet : m_sheets)
        OverlayHost::shared()->dismiss(sheet);
}

// ---- state file ----

void SimulatedStore::readState()
{
    Json::Value root;
    // A missing or malformed file is ignored. Entries with bad fields, unknown products or any
    // other state word are skipped.
    if (!PlatformStateFile::read(PlatformStateFile::pathFor(kStateFile), root) || !root.isObject())
        return;
    const Json::Value& list = root["transactions"];
    if (!list.isArray())
        return;
    for (const Json::Value& item : list) {
        if (!item.isObject() || !item["id"].isInt64() || !item["product"].isString() || !item["state"].isString())
            continue;
        Transaction transaction;
        transaction.id = item["id"].asInt64();
        transaction.identifier = item["product"].asString();
        const std::string state = item["state"].asString();
        if (StoreProducts::numberOf(transaction.identifier) == 0)
            continue;
        if (state == "purchased")
            transaction.state = State::Purchased;
        else if (state == "deferred")
            transaction.state = State::Deferred;
        else if (state == "purchasing")
            transaction.state = State::Purchasing;
        else
            continue;
        m_transactions.push_back(transaction);
        // m_nextId ends above every loaded id and at least at the saved counter. New ids therefore
        // never repeat stored ones, even after finished transactions were removed.
        m_nextId = std::max(m_nextId, transaction.id + 1);
    }
    if (root["next"].isInt64())
        m_nextId = std::max<int64_t>(m_nextId, root["next"].asInt64());
}

void SimulatedStore::writeState() const
{
    Json::Value root(Json::objectValue);
    root["next"] = Json::Int64(m_nextId);
    Json::Value list(Json::arrayValue);
    for (const Transaction& transaction : m_transactions) {
        // Failed transactions are kept only until they are delivered and never reach the file.
        if (transaction.state == State::Failed)
            continue;
        Json::Value item(Json::objectValue);
        item["id"] = Json::Int64(transaction.id);
        item["product"] = transaction.identifier;
        item["state"] = stateName(static_cast<int>(transaction.state));
        list.append(item);
    }
    root["transactions"] = list;
    if (!PlatformStateFile::write(PlatformStateFile::pathFor(kStateFile), root))
        KSLog("store: the transactions could not be written");
}

SimulatedStore::Transaction* SimulatedStore::find(int64_t id)
{
    for (Transaction& transaction : m_transactions)
        if (transaction.id == id)
            return &transaction;
    return nullptr;
}

std::vector<std::string> SimulatedStore::unfinished() const
{
    std::vector<std::string> list;
    for (const Transaction& transaction : m_transactions)
        list.push_back(transaction.identifier + " " + stateName(static_cast<int>(transaction.state)));
    return list;
}

// ---- observing ----

void SimulatedStore::start(ShopInterface* first)
{
    // Runs only once. The first interface is taken only when an earlier request has not already
    // set one.
    if (m_started)
        return;
    m_started = true;
    if (!m_shopView)
        m_shopView = first;
    // Ids are collected first because finish erases from m_transactions while this loop walks it.
    // Purchased transactions are delivered later; deferred ones keep waiting for answer.
    std::vector<int64_t> interrupted;
    for (const Transaction& transaction : m_transactions) {
        if (transaction.state == State::Purchased)
            deliverLater(transaction.id);
        else if (transaction.state == State::Purchasing)
            interrupted.push_back(transaction.id);
    }
    // A sheet that was up when the program ended was never answered: nothing
    // was paid.
    for (int64_t id : interrupted)
        finish(id);
}

bool SimulatedStore::canMakePayments() const
{
    return PlatformSettings::shared()->getBool("store.paymentsAllowed", true);
}

// ---- products ----

std::string SimulatedStore::priceOf(const std::string& identifier) const
{
    const int number = StoreProducts::numberOf(identifier);
    // Product n defaults to entry n-1 of kDefaultPrices, so product 1 defaults to "6". Unknown
    // identifiers default to empty. A setting longer than kMaxPriceLength falls back to the
    // default.
    const std::string fallback = number ? kDefaultPrices[number - 1] : "";
    std::string price = setting("prices." + identifier, fallback);
    if (price.size() > StoreProducts::kMaxPriceLength)
        price = fallback;
    return price;
}

void SimulatedStore::requestProductData(ShopInterface* shop)
{
    if (!canMakePayments())
        return;
    // Products are fetched again when none are cached, or once the counter has passed
    // kRequestReuse. Each fetch sets the counter to 1, and each request answered from the cache
    // adds 1. A request answered from the cache fills the prices at once.
    if (m_products.empty() || m_requestTimes > kRequestReuse) {
        m_requestTimes = 0;
        m_shopView = shop;
        showProgress(localized("Getting the list of goods") + "......");
        ++m_requestTimes;
        // The answer fills whichever interface is in m_shopView when it arrives, not necessarily
        // the one that asked.
        post(delaySetting("requestDelay"), [this] { answerProducts(); });
        return;
    }
    m_shopView = shop;
    setPrices();
    ++m_requestTimes;
}

void SimulatedStore::answerProducts()
{
    // A failed request keeps the earlier product list. The error text replaces the progress
    // overlay for 1.5 seconds, but only while that overlay is still shown.
    m_requestComplete = true;
    if (PlatformSettings::shared()->getBool("store.requestFails", false)) {
        if (m_progress)
            showProgressThenHide(setting("errorText", "无法连接到商店"), kRequestFailureShowSeconds);
        return;
    }
    m_products.clear();
    const std::string currency = setting("currency", "\xC2\xA5");
    for (int number = StoreProducts::kFirst; number <= StoreProducts::kCount; ++number) {
        const std::string identifier = StoreProducts::identifierFor(number);
        m_products.push_back(StoreProduct{identifier, currency, priceOf(identifier)});
    }
    setPrices();
}

void SimulatedStore::setPrices()
{
    if (m_shopView)
        m_shopView->setStorePrices();
    hideProgress();
}

// ---- payments ----

bool SimulatedStore::payment(const std::string& identifier, ShopInterface* shop)
{
    // The interface is taken even when the payment is then refused.
    if (shop)
        m_shopView = shop;
    if (!canMakePayments())
        return false;
    if (StoreProducts::numberOf(identifier) == 0)
        return false;
    showProgress(localized("Connect app store") + "......");
    Transaction transaction;
    transaction.id = m_nextId++;
    transaction.identifier = identifier;
    m_transactions.push_back(transaction);
    // Saved before any answer, so a run that ends while the payment is undecided finds the
    // transaction again at the next start.
    writeState();
    const int64_t id = transaction.id;
    post(delaySetting("answerDelay"), [this, id] { decide(id); });
    return true;
}

std::string SimulatedStore::outcomeFor(const std::string& identifier) const
{
    return setting("outcomes." + identifier, setting("outcome", "ask"));
}

void SimulatedStore::decide(int64_t id)
{
    Transaction* transaction = find(id);
    if (!transaction)
        return;
    const std::string outcome = outcomeFor(transaction->identifier);
    // The setting "outcomes.<identifier>" overrides "outcome", which defaults to "ask". "deferred"
    // waits for answer(). Every other word goes to settle, where anything but "purchased" fails.
    if (outcome == "ask") {
        askPlayer(id);
    } else if (outcome == "deferred") {
        transaction->state = State::Deferred;
        writeState();
    } else {
        settle(id, outcome);
    }
}

void SimulatedStore::askPlayer(int64_t id)
{
    // Called only from decide after find succeeded, so the transaction exists here.
    const Transaction* transaction = find(id);
    OverlayView sheet;
    sheet.kind = "store";
    sheet.title = "确认购买";
    sheet.message = transaction->identifier + "  " + setting("currency", "\xC2\xA5") + priceOf(transaction->identifier);
    sheet.buttons = {"购买", "取消"};
    sheet.backButton = 1;
    // The sheet's handle is known only after show, so the button handler reads it from a shared
    // slot to drop it from m_sheets. Button 0 buys; any other button, including back button 1,
    // cancels.
    auto handle = std::make_shared<int>(0);
    sheet.onButton = [this, id, handle](int button) {
        m_sheets.erase(std::remove(m_sheets.begin(), m_sheets.end(), *handle), m_sheets.end());
        settle(id, button == kBuyButton ? "purchased" : "cancelled");
    };
    *handle = OverlayHost::shared()->show(sheet);
    m_sheets.push_back(*handle);
}

bool SimulatedStore::answer(const std::string& identifier, const std::string& outcome)
{
    for (const Transaction& transaction : m_transactions) {
        // Only the first deferred transaction of the product is settled. Returns false when there
        // is none.
        if (transaction.identifier == identifier && transaction.state == State::Deferred) {
            settle(transaction.id, outcome);
            return true;
        }
    }
    return false;
}

void SimulatedStore::restore(const std::string& identifier)
{
    if (StoreProducts::numberOf(identifier) == 0)
        return;
    Transaction transaction;
    transaction.id = m_nextId++;
    transaction.identifier = identifier;
    // A restore skips the sheet and is saved as purchased, so it is still granted at the next
    // start if this run ends before delivery.
    transaction.state = State::Purchased;
    m_transactions.push_back(transaction);
    writeState();
    deliverLater(transaction.id);
}

void SimulatedStore::settle(int64_t id, const std::string& outcome)
{
    Transaction* transaction = find(id);
    if (!transaction)
        return;
    if (outcome == "purchased") {
        transaction->state = State::Purchased;
    } else {
        transaction->state = State::Failed;
        // kCancelledCode marks a cancellation so failedTransaction closes quietly. Any other
        // outcome word gets code 0 and the error text.
        transaction->errorCode = outcome == "cancelled" ? kCancelledCode : 0;
        transaction->errorText = setting("errorText", "无法连接到商店");
    }
    // Persisted before anything is granted: a crash from here on delivers
    // the purchase again at the next start.
    writeState();
    deliverLater(id);
}

void SimulatedStore::deliverLater(int64_t id)
{
    // Delivery always goes through the queue, even with no delay, so grants never run inside the
    // caller.
    post(0.0, [this, id] { deliver(id); });
}

void SimulatedStore::deliver(int64_t id)
{
    Transaction* found = find(id);
    if (!found)
        return;
    // Copied because finish erases the entry and the pointer would dangle. Deferred and purchasing
    // transactions are left untouched.
    const Transaction transaction = *found;
    if (transaction.state == State::Purchased)
        completeTransaction(transaction);
    else if (transaction.state == State::Failed)
        failedTransaction(transaction);
}

bool SimulatedStore::verifyTransaction(const std::string& /*identifier*/) const
{
    return true;
}

void SimulatedStore::completeTransaction(const Transaction& transaction)
{
    if (verifyTransaction(transaction.identifier))
        ShopInterface::onPurchased(m_shopView, StoreProducts::numberOf(transaction.identifier));
    finish(transaction.id);
    hideProgress();
}

void SimulatedStore::failedTransaction(const Transaction& transaction)
{
    KSLog("store: payment of %s failed (code %d)", transaction.identifier.c_str(), transaction.errorCode);
    finish(transaction.id);
    // The error is shown for one second only when the payment was not cancelled, has a text and
    // the progress overlay is still up. Otherwise the progress just closes.
    if (transaction.errorCode != kCancelledCode && !transaction.errorText.empty() && m_progress)
        showProgressThenHide(transaction.errorText, kFailureShowSeconds);
    else
        hideProgress();
}

void SimulatedStore::finish(int64_t id)
{
    // Removes the transaction and saves, so a finished purchase is not delivered again at the next
    // start.
    m_transactions.erase(std::remove_if(m_transactions.begin(), m_transactions.end(),
                                        [id](const Transaction& transaction) { return transaction.id == id; }),
                         m_transactions.end());
    writeState();
}

void SimulatedStore::detach(ShopInterface* shop)
{
    // Only the current interface is forgotten; detaching an older one leaves a newer one in place.
    if (m_shopView == shop)
        m_shopView = nullptr;
}

// ---- overlay and queue ----

void SimulatedStore::post(double delay, std::function<void()> task)
{
    // The id is known only after posting; the task finds itself by a shared slot.
    auto slot = std::make_shared<uint64_t>(0);
    *slot = PlatformQueue::shared()->post(delay, [this, slot, task] {
        // Removed before running, so the destructor cancels only tasks still pending.
        m_tasks.erase(std::remove(m_tasks.begin(), m_tasks.end(), *slot), m_tasks.end());
        task();
    });
    m_tasks.push_back(*slot);
}

void SimulatedStore::showProgress(const std::string& message)
{
    // hideProgress also cancels a pending hide, so an earlier timer cannot close the new overlay.
    hideProgress();
    m_progress = OverlayHost::shared()->showProgress(message);
}

void SimulatedStore::showProgressThenHide(const std::string& message, double seconds)
{
    showProgress(message);
    m_hideTask = PlatformQueue::shared()->post(seconds, [this] {
        // Cleared first so the hideProgress call below does not cancel the task that is running.
        m_hideTask = 0;
        hideProgress();
    });
}

void SimulatedStore::hideProgress()
{
    if (m_hideTask) {
        // A stale hide timer is cancelled so it cannot close a progress overlay shown later.
        PlatformQueue::shared()->cancel(m_hideTask);
        m_hideTask = 0;
    }
    if (m_progress) {
        OverlayHost::shared()->dismiss(m_progress);
        m_progress = 0;
    }
}
