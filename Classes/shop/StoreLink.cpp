/*
 * Routes purchases and price requests to the store through a shared alive flag. onEnter sets the
 * flag, and onExit and the destructor clear it. Each store callback holds only a weak copy, so an
 * answer that arrives after the link left the screen or was destroyed is dropped.
 */
#include "shop/StoreLink.h"

#include "shop/ShopStore.h"

StoreLink* StoreLink::create(Refresh refresh)
{
    auto* link = new StoreLink();
    if (!link->init()) {
        delete link;
        return nullptr;
    }
    link->m_refresh = std::move(refresh);
    link->autorelease();
    return link;
}

StoreLink::~StoreLink()
{
    *m_alive = false;
}

void StoreLink::onEnter()
{
    KSNode::onEnter();
    *m_alive = true;
}

void StoreLink::onExit()
{
    *m_alive = false;
    KSNode::onExit();
}

void StoreLink::purchase(int product)
{
    // The callback keeps only a weak copy. Once the link is destroyed, lock() fails and the raw
    // self pointer is never touched.
    std::weak_ptr<bool> alive = m_alive;
    StoreLink* self = this;
    ShopStore::shared()->purchase(product, [alive, self](int, bool granted) {
        auto linked = alive.lock();
        if (!granted || !linked || !*linked || !self->m_refresh)
            return;
        // The refresh may close the owner: keep the link until it returns.
        self->retain();
        // The callback runs from a copy, so the function being executed is not the member itself.
        Refresh refresh = self->m_refresh;
        refresh();
        self->release();
    });
}

void StoreLink::loadPrices(Prices prices)
{
    std::weak_ptr<bool> alive = m_alive;
    ShopStore::shared()->loadPrices([alive, prices](const std::map<int, std::string>& found) {
        auto linked = alive.lock();
        if (linked && *linked && prices)
            prices(found);
    });
}
