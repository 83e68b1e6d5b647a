/*
 * A fixture over the level-selection test that opens the real shop, with a simulated store and
 * recorded offer walls. SetUp installs the app's shop hooks, a file-backed platform settings whose
 * store grants each purchase with no delay, and a recording overlay host. It also sets offer-wall
 * receivers that record wall numbers and point queries, then starts the director at screenWidth x
 * screenHeight. TearDown clears these before the base teardown. The helpers open the shop through
 * the hooks, find children by type or a menu item by tag, set the opened level and gem balance,
 * and pump the platform queue so store answers arrive.
 */
#pragma once

#include "../levelsel/LevelSelFixture.h"

#include "app/AppLevelSelHooks.h"
#include "platform/BridgeFunctions.h"
#include "platform/OnlineConfig.h"
#include "platform/FilePlatformSettings.h"
#include "platform/OverlayHost.h"
#include "platform/PlatformQueue.h"
#include "platform/RecordingOverlayHost.h"
#include "platform/StoreService.h"
#include "shop/NoStoneDlg.h"
#include "shop/ShopDlg.h"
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
    // Routes level selection's shop request to the app's own hooks, so a real ShopDlg is built.
    void openShop(LevelSel* screen, int tab) override { AppLevelSelHooks().openShop(screen, tab); }
};

// The shop over level selection, with the simulated store granting at once
// and recorded offer walls.
class ShopTest : public LevelSelTest {
protected:
    void SetUp() override
    {
        LevelSelTest::SetUp();
        // These shared pointers point into the fixture's own members, so TearDown must reset them
        // before the fixture is destroyed.
        LevelSelHooks::setShared(&shopHooks);
        PlatformSettings::setShared(&storeSettings);
        OverlayHost::setShared(&overlay);
        // The receivers capture this; TearDown clears them so that no later call reaches a freed
        // fixture.
        BridgeReceivers::shared().openOfferWall = [this](int wall) { walls.push_back(wall); };
        BridgeReceivers::shared().queryOfferWallPoints = [this] { ++pointQueries; };
        // The director starts last, so it uses any screen size a derived fixture set in its
        // constructor.
        startDirector(screenWidth, screenHeight);
    }
    void TearDown() override
    {
        BridgeReceivers::shared().openOfferWall = nullptr;
        BridgeReceivers::shared().queryOfferWallPoints = nullptr;
        StoreService::purge();
        OverlayHost::setShared(nullptr);
        PlatformSettings::setShared(nullptr);
        LevelSelTest::TearDown();
    }

    // Level selection with the shop opened on a tab through the hooks.
    ShopDlg* openShop(int tab = 0)
    {
        // Reuses the level selection already shown, or enters it; it returns null if entering
        // fails.
        LevelSel* screen = model->levelSelect ? model->levelSelect : enter();
        if (!screen)
            return nullptr;
        shopHooks.openShop(screen, tab);
        frame();
        return childOf<ShopDlg>(screen);
    }
    // Returns the first direct child whose dynamic type is T, in child order. It searches no
    // deeper, and gives null for a null parent or no children.
    template <class T> static T* childOf(kestrel::KSNode* parent)
    {
        kestrel::KSArray* children = parent ? parent->getChildren() : nullptr;
        for (uint32_t i = 0; children && i < children->count(); ++i)
            if (auto* found = dynamic_cast<T*>(static_cast<kestrel::KSNode*>(children->objectAtIndex(i))))
                return found;
        return nullptr;
    }
    // Counts the direct children of type T; the tests use it to show that repeated presses add no
    // duplicate dialog.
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
        // addDiamond takes a change and a save flag, so gems minus the current balance sets the
        // balance to exactly gems and saves it; for example, 30 held and 25 wanted adds -5.
        user->addDiamond(gems - user->getDiamond(), true);
    }
    std::string gemText(ShopDlg* shop) const
    {
        auto* label = dynamic_cast<kestrel::KSLabelAtlas*>(shop->getFrame()->getChildByTag(ShopDlg::kGemLabelTag));
        // Gives an empty string when the gem label is missing.
        return label ? label->getString() : "";
    }

    // The store's answers: decided, then delivered.
    void answerStore()
    {
        // The queue is pumped three times, so both the decision and its delivery run inside this
        // call. storeSettings sets every delay to 0.
        PlatformQueue::shared()->pump();
        PlatformQueue::shared()->pump();
        PlatformQueue::shared()->pump();
    }

    ShopHooks shopHooks;
    // Zero answer and request delays plus the "purchased" outcome make each store request succeed
    // on the next pumps.
    FilePlatformSettings storeSettings{R"({"store": {"answerDelay": 0, "requestDelay": 0, "outcome": "purchased"}})"};
    RecordingOverlayHost overlay;
    std::vector<int> walls;
    int pointQueries = 0;
    // The window the director draws on; a fixture may set another before SetUp.
    int screenWidth = 960;
    int screenHeight = 640;
};
