#pragma once

#include "platform/StoreService.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The store stand-in. Settings ("store." keys): "paymentsAllowed" (true),
// "currency" ("¥"), "prices" (identifier → price text, else a built-in
// table), "requestDelay" and "answerDelay" (0.5 s), "requestFails" (false),
// "outcome" ("ask": a confirmation sheet with buy / cancel; "purchased",
// "failed", "cancelled" answer at once; "deferred" waits for answer()),
// "outcomes.<identifier>" per product, "errorText". Transactions live in
// "platform/store_transactions.json" from the payment until finished, so a
// purchase completed before a crash is delivered again at the next start.
class SimulatedStore : public StoreService {
public:
    static constexpr const char* kStateFile = "store_transactions.json";
    static constexpr int kRequestReuse = 6;
    static constexpr int kCancelledCode = 2;

    SimulatedStore();
    ~SimulatedStore() override;

    void start(ShopInterface* first) override;
    bool canMakePayments() const override;
    void requestProductData(ShopInterface* shop) override;
    bool payment(const std::string& identifier, ShopInterface* shop) override;
    void detach(ShopInterface* shop) override;
    const std::vector<StoreProduct>& products() const override { return m_products; }

    // Answers the oldest deferred payment of the identifier with "purchased",
    // "failed" or "cancelled"; false when none waits.
    bool answer(const std::string& identifier, const std::string& outcome);
    // A restored transaction of the identifier, delivered like a purchase.
    void restore(const std::string& identifier);
    // Transactions not yet finished, oldest first, as "<identifier> <state>".
    std::vector<std::string> unfinished() const;
    ShopInterface* shopView() const { return m_shopView; }
    int requestTimes() const { return static_cast<int>(m_requestTimes); }
    // Receipt check before a grant; the simulation trusts every transaction.
    virtual bool verifyTransaction(const std::string& identifier) const;

private:
    enum class State { Purchasing, Deferred, Purchased, Failed };
    struct Transaction {
        int64_t id = 0;
        std::string identifier;
        State state = State::Purchasing;
        int errorCode = 0;
        std::string errorText;
    };

    void readState();
    void writeState() const;
    Transaction* find(int64_t id);
    std::string outcomeFor(const std::string& identifier) const;
    void decide(int64_t id);
    void askPlayer(int64_t id);
    void settle(int64_t id, const std::string& outcome);
    void deliverLater(int64_t id);
    void deliver(int64_t id);
    void post(double delay, std::function<void()> task);
    void completeTransaction(const Transaction& transaction);
    void failedTransaction(const Transaction& transaction);
    void finish(int64_t id);
    void answerProducts();
    void setPrices();
    void showProgress(const std::string& message);
    void showProgressThenHide(const std::string& message, double seconds);
    void hideProgress();
    std::string priceOf(const std::string& identifier) const;

    std::vector<Transaction> m_transactions;
    std::vector<StoreProduct> m_products;
    std::vector<uint64_t> m_tasks;
    int64_t m_nextId = 1;
    bool m_started = false;
    bool m_requestComplete = false;
    unsigned m_requestTimes = 0;
    ShopInterface* m_shopView = nullptr;
    int m_progress = 0;
    // Confirmation sheets up now.
    std::vector<int> m_sheets;
    uint64_t m_hideTask = 0;
};
