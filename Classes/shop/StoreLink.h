#pragma once

#include "nodes/KSNode.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

// A dialog's link to the store, kept as its child: purchases and price
// requests made through it are answered to the dialog only while the link
// is on screen. An answer that arrives after the dialog closed finds the
// link gone and is dropped; the store has granted the purchase already.
class StoreLink : public kestrel::KSNode {
public:
    using Refresh = std::function<void()>;
    using Prices = std::function<void(const std::map<int, std::string>&)>;

    // Autoreleased; refresh runs after each granted purchase.
    static StoreLink* create(Refresh refresh);
    ~StoreLink() override;

    void onEnter() override;
    void onExit() override;

    void purchase(int product);
    void loadPrices(Prices prices);
    bool isLinked() const { return *m_alive; }

private:
    StoreLink() = default;

    Refresh m_refresh;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(false);
};
