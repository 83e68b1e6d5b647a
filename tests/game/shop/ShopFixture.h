#pragma once

#include "../levelsel/LevelSelFixture.h"

#include "app/AppLevelSelHooks.h"
#include "platform/BridgeFunctions.h"
#include "platform/OnlineConfig.h"
#include "platform/PlatformQueue.h"
#include "shop/NoStoneDlg.h"
#include "shop/ShopDlg.h"
#include "shop/ShopStore.h"
#include "shop/StoneShop.h"

#include "base/KSArray.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSMenuItem.h"
#include "sprites/KSSprite.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// Level selection opening the real shop.
class ShopHooks : public RecordingHooks {
public:
    void openShop(LevelSel* screen, int tab) override { AppLevelSelHooks().openShop(screen, tab); }
};

// Purchases kept until the test answers them; a granted stone product adds
// its stones to the save first, as the store does.
class HeldShopStore : public ShopStore {
public:
    void purchase(int product, Answer answer) override
    {
        products.push_back(product);
        answers.push_back(std::move(answer));
    }
    void loadPrices(PricesAnswer answer) override { priceAnswers.push_back(std::move(answer)); }
    void grantAll(UsersData* user)
    {
        std::vector<Answer> pending;
        pending.swap(answers);
        const std::vector<int> bought = products;
        for (size_t i = 0; i < pending.size(); ++i) {
            const int product = bought[bought.size() - pending.size() + i];
            const std::map<int, int> stones = {{1, 200}, {2, 800}, {3, 2000}, {4, 4599}, {11, 400}};
            if (stones.count(product))
                user->addDiamond(stones.at(product), true);
            pending[i](product, true);
        }
    }
    std::vector<int> products;
    std::vector<Answer> answers;
    std::vector<PricesAnswer> priceAnswers;
};

// The shop over level selection, with a held store and recorded offer walls.
class ShopTest : public LevelSelTest {
protected:
    void SetUp() override
    {
        LevelSelTest::SetUp();
        LevelSelHooks::setShared(&shopHooks);
        ShopStore::setShared(&shopStore);
        BridgeReceivers::shared().openOfferWall = [this](int wall) { walls.push_back(wall); };
        BridgeReceivers::shared().queryOfferWallPoints = [this] { ++pointQueries; };
        startDirector();
    }
    void TearDown() override
    {
        BridgeReceivers::shared().openOfferWall = nullptr;
        BridgeReceivers::shared().queryOfferWallPoints = nullptr;
        ShopStore::setShared(nullptr);
        LevelSelTest::TearDown();
    }

    // Level selection with the shop opened on a tab through the hooks.
    ShopDlg* openShop(int tab = 0)
    {
        LevelSel* screen = model->levelSelect ? model->levelSelect : enter();
        if (!screen)
            return nullptr;
        shopHooks.openShop(screen, tab);
        frame();
        return childOf<ShopDlg>(screen);
    }
    template <class T> static T* childOf(kestrel::KSNode* parent)
    {
        kestrel::KSArray* children = parent ? parent->getChildren() : nullptr;
        for (uint32_t i = 0; children && i < children->count(); ++i)
            if (auto* found = dynamic_cast<T*>(static_cast<kestrel::KSNode*>(children->objectAtIndex(i))))
                return found;
        return nullptr;
    }
    template <class T> static int childCount(kestrel::KSNode* parent)
    {
        int n = 0;
        kestrel::KSArray* children = parent ? parent->getChildren() : nullptr;
        for (uint32_t i = 0; children && i < children->count(); ++i)
            n += dynamic_cast<T*>(static_cast<kestrel::KSNode*>(children->objectAtIndex(i))) != nullptr;
        return n;
    }
    // The menu item of that tag below node, or null.
    static kestrel::KSMenuItem* findItem(kestrel::KSNode* node, int tag)
    {
        kestrel::KSArray* children = node ? node->getChildren() : nullptr;
        for (uint32_t i = 0; children && i < children->count(); ++i) {
            auto* child = static_cast<kestrel::KSNode*>(children->objectAtIndex(i));
            auto* item = dynamic_cast<kestrel::KSMenuItem*>(child);
            if (item && item->getTag() == tag)
                return item;
            if (kestrel::KSMenuItem* found = findItem(child, tag))
                return found;
        }
        return nullptr;
    }
    // Activates the menu item of that tag below node; false when none.
    static bool pressButton(kestrel::KSNode* node, int tag)
    {
        kestrel::KSMenuItem* item = findItem(node, tag);
        if (item)
            item->activate();
        return item != nullptr;
    }
    // Props unlocked (opened level), gems set, saved.
    void prepare(int opened, int gems)
    {
        openLevels(opened);
        user->addDiamond(gems - user->getDiamond(), true);
    }
    std::string gemText(ShopDlg* shop) const
    {
        auto* label = dynamic_cast<kestrel::KSLabelAtlas*>(shop->getFrame()->getChildByTag(ShopDlg::kGemLabelTag));
        return label ? label->getString() : "";
    }

    ShopHooks shopHooks;
    HeldShopStore shopStore;
    std::vector<int> walls;
    int pointQueries = 0;
};
