/*
 * Tests the in-app store path. StoreProducts maps product numbers 1 to 15 to identifiers and
 * applies each product's grant to a UsersData save. ShopInterface, attached to a dialog, loads
 * price labels and starts purchases. SimulatedStore is set up through settings text; it answers
 * requests, shows the payment sheet and keeps unfinished transactions in a state file. A purchase
 * runs from purchase() through the queued payment sheet to the grant, the follow-up on the owning
 * dialog and the saved record. Tests also purge and restart the store to check that a paid but
 * undelivered transaction is granted once, and that damaged or unanswered state leaves nothing
 * unfinished.
 */
#include "StoreFixture.h"

#include "platform/StoreProducts.h"

#include <fstream>

namespace {

TEST_F(StoreTest, IdentifiersAndNumbers)
{
    // Identifiers are IAP2 followed by the two-digit number, so 1 gives IAP201 and 15 gives
    // IAP215; numbers outside 1 to 15 give an empty identifier.
    EXPECT_EQ(StoreProducts::identifierFor(1), "IAP201");
    EXPECT_EQ(StoreProducts::identifierFor(15), "IAP215");
    EXPECT_EQ(StoreProducts::identifierFor(0), "");
    EXPECT_EQ(StoreProducts::identifierFor(16), "");
    EXPECT_EQ(StoreProducts::numberOf("IAP201"), 1);
    EXPECT_EQ(StoreProducts::numberOf("IAP215"), 15);
    // numberOf maps identifiers back to numbers and returns 0 for anything it cannot map:
    // out-of-range numbers, a wrong prefix, too few or too many digits, and non-digits.
    for (const char* bad : {"IAP200", "IAP216", "IAX201", "IAP2", "IAP2011", "", "IAP2-1"})
        EXPECT_EQ(StoreProducts::numberOf(bad), 0) << bad;
}

// Every product applied to a fresh save, checked in the reloaded store.
TEST_F(StoreTest, GrantTableReachesTheSavedRecord)
{
    struct Case {
        int product;
        bool grants;
        int stones;
    };
    // Products 1 to 4 and 11 add stones, 5 and 10 give lives forever, 6 moves the next level on by
    // one, and 9 removes ads. Products 7, 8 and 12 to 15 report no grant, and so do 0 and 16.
    const Case cases[] = {{1, true, 200},  {2, true, 800},  {3, true, 2000}, {4, true, 4599}, {5, true, 0},
                          {6, true, 0},    {7, false, 0},   {8, false, 0},   {9, true, 0},    {10, true, 0},
                          {11, true, 400}, {12, false, 0},  {13, false, 0},  {14, false, 0},  {15, false, 0},
                          {0, false, 0},   {16, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        // A new save each time: reset the store files.
        restartStore();
        // Deleting these two data files while the store is restarted makes reloadedSave start from
        // an empty record.
        std::remove(dataFile("GUI.dll").c_str());
        std::remove(dataFile("Http.dll").c_str());
        UsersData* fresh = reloadedSave();
        // Every prop kind is unlocked and saved before the grant, so any later change seen in the
        // reloaded save comes from the grant itself.
        for (int kind = 0; kind < UsersData::kPropCount; ++kind)
            fresh->unlockItem(kind);
        fresh->save();
        const int nextLevel = fresh->getNextLevel();
        EXPECT_EQ(StoreProducts::grant(fresh, c.product), c.grants);

        UsersData* after = reloadedSave();
        EXPECT_EQ(after->getDiamond(), c.stones);
        // In every case, stones from a product count as bought and never as earned in the reloaded
        // save.
        EXPECT_EQ(after->diamondBought, c.stones);
        EXPECT_EQ(after->diamondEarned, 0);
        EXPECT_EQ(after->isLifeForever(), c.product == 5 || c.product == 10);
        EXPECT_EQ(after->getNextLevel(), nextLevel + (c.product == 6 ? 1 : 0));
        EXPECT_EQ(after->isNoAD(), c.product == 9);
        // Figures and packs are the shop's grants, not the save's.
        EXPECT_FALSE(after->isFigureBought(1686));
        EXPECT_FALSE(after->isFigureBought(1687));
        EXPECT_EQ(after->getShootSPCount(), 1);
    }
    // grant returns false for a null save.
    EXPECT_FALSE(StoreProducts::grant(nullptr, 1));
}

TEST_F(StoreTest, PricesFromTheOnlineValues)
{
    OwnerNode* owner = OwnerNode::create();
    ShopInterface* shop = owner->attachShop();

    // Prices that are not JSON, or that lack the region key the save uses, leave the built-in
    // $0.99 labels.
    OnlineConfig::shared()->setValue("IAPPrices", "not json");
    shop->loadPrices();
    EXPECT_EQ(owner->price(1), "$0.99");
    OnlineConfig::shared()->setValue("IAPPrices", R"({"_US": {"IAP201": 1}})");
    shop->loadPrices();
    EXPECT_EQ(owner->price(1), "$0.99");

    // Numbers and numeric strings such as 6, 12.5 and "30" become labels with the currency prefix.
    // IAP299 matches no product from 1 to 15.
    OnlineConfig::shared()->setValue(
        "IAPPrices", R"({"_CN": {"IAP201": 6, "IAP202": 12.5, "IAP203": "30", "IAP204": "12345678901234567", "IAP299": 1}})");
    shop->loadPrices();
    EXPECT_EQ(owner->price(1), "\xC2\xA5" "6");
    EXPECT_EQ(owner->price(2), "\xC2\xA5" "12.5");
    EXPECT_EQ(owner->price(3), "\xC2\xA5" "30");
    EXPECT_EQ(owner->price(4), "$0.99"); // too long a text is refused
    // Another language code falls back to "_CN".
    save->regionSuffix = kestrel::KSString("_JP");
    // configPrices falls back to the _CN table for a region suffix that has no entry of its own,
    // so _JP reads product 1 as 6.
    EXPECT_EQ(StoreProducts::configPrices("_JP").at(1), "\xC2\xA5" "6");
}

TEST_F(StoreTest, EnglishPricesComeFromTheStoreAndTheSeventhLoadAsksAgain)
{
    // With the _en suffix, prices come from the store's product answer instead of the online
    // table. Only IAP201 is listed, so product 2 keeps the built-in $18.
    useSettings(R"({"store": {"answerDelay": 0, "requestDelay": 0, "currency": "$",
                              "prices": {"IAP201": "1.99"}}})");
    save->regionSuffix = kestrel::KSString("_en");
    OwnerNode* owner = OwnerNode::create();
    ShopInterface* shop = owner->attachShop();
    shop->loadPrices();
    // loadPrices shows a progress view while the request is pending, and the answer arrives only
    // through the queue.
    EXPECT_EQ(shownCount("progress"), 1);
    EXPECT_EQ(owner->price(1), "$0.99"); // answered later, not inside the call
    settle();
    EXPECT_EQ(owner->price(1), "$1.99");
    EXPECT_EQ(owner->price(2), "$18"); // the built-in table
    EXPECT_FALSE(overlay.isShowing());

    // The store reuses one product request for kRequestReuse further loads; the load after that
    // asks again and shows a second progress view.
    for (int i = 0; i < SimulatedStore::kRequestReuse; ++i)
        shop->loadPrices();
    EXPECT_EQ(shownCount("progress"), 1);
    shop->loadPrices();
    EXPECT_EQ(shownCount("progress"), 2);
}

TEST_F(StoreTest, ConfirmedPurchaseGrantsOnceAndRunsTheFollowUp)
{
    OwnerNode* owner = OwnerNode::create();
    ShopInterface* shop = owner->attachShop();
    // purchase only records the transaction as purchasing; nothing is granted until the sheet is
    // answered.
    shop->purchase(1);
    EXPECT_EQ(save->getDiamond(), 0);
    EXPECT_EQ(store()->unfinished(), std::vector<std::string>{"IAP201 purchasing"});
    settle();
    const int sheet = storeSheet();
    ASSERT_NE(sheet, 0);
    EXPECT_EQ(save->getDiamond(), 0);
    // Button 0 on the store sheet confirms the payment. After settling, the 200 stones are
    // granted, the follow-up for product 1 runs and the transaction is finished.
    ASSERT_TRUE(overlay.press(sheet, 0));
    settle();
    EXPECT_EQ(save->getDiamond(), 200);
    EXPECT_EQ(owner->followUps, std::vector<int>{1});
    EXPECT_TRUE(store()->unfinished().empty());
    EXPECT_EQ(overlay.shownViews().back().message, "Purchasing success");
    // Only the success alert remains among the shown handles, which shows the progress view was
    // closed.
    ASSERT_EQ(overlay.shownHandles().size(), 1u); // only the alert: the progress is gone
    EXPECT_EQ(reloadedSave()->getDiamond(), 200);
}

TEST_F(StoreTest, DeclinedOrFailedPaymentsGrantNothing)
{
    OwnerNode* owner = OwnerNode::create();
    ShopInterface* shop = owner->attachShop();
    shop->purchase(3);
    settle();
    // Button 1 cancels the sheet: a cancel grants nothing, runs no follow-up and leaves no
    // overlay.
    ASSERT_TRUE(overlay.press(storeSheet(), 1)); // cancel
    settle();
    EXPECT_FALSE(overlay.isShowing()); // a cancellation hides at once
    EXPECT_EQ(save->getDiamond(), 0);
    EXPECT_TRUE(owner->followUps.empty());

    // A failed outcome shows the error text in a view that the next one-second tick closes, with
    // no alert and no unfinished transaction.
    useSettings(R"({"store": {"answerDelay": 0, "outcome": "failed", "errorText": "no network"}})");
    shop->purchase(3);
    settle();
    ASSERT_EQ(overlay.shownHandles().size(), 1u);
    EXPECT_EQ(overlay.find(overlay.topHandle())->message, "no network");
    advance(1);
    settle();
    EXPECT_FALSE(overlay.isShowing());
    EXPECT_EQ(save->getDiamond(), 0);
    EXPECT_TRUE(store()->unfinished().empty());
    EXPECT_EQ(shownCount("alert"), 0);

    // With payments not allowed, purchase records no transaction at all.
    useSettings(R"({"store": {"paymentsAllowed": false}})");
    shop->purchase(3);
    settle();
    EXPECT_TRUE(store()->unfinished().empty());
}

TEST_F(StoreTest, FollowUpsOnlyForTheProductAsked)
{
    useSettings(R"({"store": {"answerDelay": 0, "outcome": "purchased"}})");
    OwnerNode* owner = OwnerNode::create();
    ShopInterface* shop = owner->attachShop();
    // The lives dialog asked for 10 (the sale) and 5 completes: lives, no follow-up.
    shop->purchase(10);
    // onPurchased for 5 grants lives at once but runs no follow-up, because 10 was the product
    // asked for; the follow-up for 10 comes only when its own purchase completes on settle.
    ShopInterface::onPurchased(shop, 5);
    EXPECT_TRUE(save->isLifeForever());
    EXPECT_TRUE(owner->followUps.empty());
    settle();
    EXPECT_EQ(owner->followUps, std::vector<int>{10});
    // 6 follows up only when 6 was asked; 11 always; 2 only when asked.
    ShopInterface::onPurchased(shop, 6);
    ShopInterface::onPurchased(shop, 11);
    ShopInterface::onPurchased(shop, 2);
    // Figures and packs follow up on the shop dialog only.
    for (int product = 12; product <= 15; ++product)
        ShopInterface::onPurchased(shop, product);
    // Of 6, 11, 2 and 12 to 15, only 11 runs a follow-up here: 6 and 2 were not the product asked
    // for, and the figure and pack products do not follow up on this dialog.
    EXPECT_EQ(owner->followUps, (std::vector<int>{10, 11}));
    // Granting 12 to 15 in order leaves 1687 as the current figure.
    EXPECT_EQ(save->getCurParvelFigure(), 1687);
    // Each of the nine completions since the purchase (5, 10, 6, 11, 2 and 12 to 15) shows its own
    // alert.
    EXPECT_EQ(shownCount("alert"), 9);
}

TEST_F(StoreTest, ClosedOwnerIsNeverReachedAndTheGrantStillHappens)
{
    useSettings(R"({"store": {"answerDelay": 0, "outcome": "purchased"}})");
    OwnerNode* owner = OwnerNode::create();
    // The owner is retained so that it outlives its removal long enough to check that the
    // interface lost its owner; it is released afterwards.
    owner->retain();
    kestrel::KSNode* stage = kestrel::KSNode::create();
    stage->onEnter();
    stage->addChild(owner);
    ShopInterface* shop = owner->attachShop();
    shop->purchase(12);
    // The dialog closes (the interface leaves the stage) and goes away.
    owner->removeFromParentAndCleanup(true);
    // Leaving the stage clears the interface's owner, so the later grant has no dialog to call
    // back into.
    EXPECT_EQ(shop->getOwner(), nullptr);
    owner->release();
    settle();
    // The purchase of 12 is still granted after the owner is gone, which sets figure 1686, and the
    // store no longer holds a shop view.
    EXPECT_EQ(save->getCurParvelFigure(), 1686);
    EXPECT_EQ(store()->shopView(), nullptr);
    stage->onExit();
}

TEST_F(StoreTest, PurchaseCompletedBeforeACrashIsGrantedOnceAfterRestart)
{
    useSettings(R"({"store": {"answerDelay": 0, "outcome": "purchased"}})");
    OwnerNode* owner = OwnerNode::create();
    owner->attachShop()->purchase(2);
    // One pump runs only the first queued step: the payment is marked purchased and persisted, but
    // delivery has not run yet.
    PlatformQueue::shared()->pump(); // paid: persisted, not yet delivered
    EXPECT_EQ(store()->unfinished(), std::vector<std::string>{"IAP202 purchased"});
    // Purging drops the store service as a process exit would, leaving the transaction only in the
    // state file.
    StoreService::purge(); // the process ends here
    EXPECT_EQ(save->getDiamond(), 0);

    // The next run grants it once its first shop interface exists.
    settle();
    EXPECT_EQ(save->getDiamond(), 0);
    OwnerNode::create()->attachShop();
    EXPECT_EQ(save->getDiamond(), 0);
    settle();
    EXPECT_EQ(save->getDiamond(), 800);
    // A second restart finds the transaction already finished, so the total stays at 800.
    StoreService::purge();
    OwnerNode::create()->attachShop();
    settle();
    EXPECT_EQ(save->getDiamond(), 800);
    EXPECT_EQ(reloadedSave()->getDiamond(), 800);
}

TEST_F(StoreTest, DeferredAnswersRestoresAndDamagedStateFiles)
{
    useSettings(R"({"store": {"answerDelay": 0, "outcomes": {"IAP209": "deferred"}}})");
    OwnerNode* owner = OwnerNode::create();
    // IAP209 answers deferred, so the transaction stays unfinished, with no grant, across a
    // restart.
    owner->attachShop()->purchase(9);
    settle();
    EXPECT_EQ(store()->unfinished(), std::vector<std::string>{"IAP209 deferred"});
    StoreService::purge();
    StoreService::shared()->start(nullptr);
    settle();
    EXPECT_FALSE(save->isNoAD());
    // answer returns false for an identifier that has no unfinished transaction and true for the
    // deferred one, which then grants no-ads on settle.
    EXPECT_FALSE(store()->answer("IAP201", "purchased"));
    EXPECT_TRUE(store()->answer("IAP209", "purchased"));
    settle();
    EXPECT_TRUE(save->isNoAD());

    // A restored figure without a shop still reaches the save.
    store()->restore("IAP213");
    settle();
    EXPECT_EQ(save->getCurParvelFigure(), 1687);

    // A sheet left unanswered at the end of a run was never paid.
    useSettings(R"({"store": {"answerDelay": 0}})");
    // A purchase whose sheet is never pressed is dropped on restart, leaving nothing unfinished
    // and no stones.
    owner->attachShop()->purchase(1);
    settle();
    StoreService::purge();
    StoreService::shared()->start(nullptr);
    settle();
    EXPECT_TRUE(store()->unfinished().empty());
    EXPECT_EQ(save->getDiamond(), 0);

    // Truncated JSON, a transactions member that is not an array, and array entries that are
    // incomplete or not objects each load as no unfinished transactions.
    for (const char* damaged : {"{", R"({"transactions": 5})", R"({"transactions": [{"id": "x"}, 7]})"}) {
        StoreService::purge();
        writeFile(PlatformStateFile::pathFor(SimulatedStore::kStateFile), damaged);
        StoreService::shared()->start(nullptr);
        settle();
        EXPECT_TRUE(store()->unfinished().empty()) << damaged;
    }
}

TEST_F(StoreTest, UnfinishedPurchaseGoesToTheFirstShopInterface)
{
    useSettings(R"({"store": {"answerDelay": 0, "outcome": "purchased"}})");
    // Product 11 is paid and persisted, then the store is purged before the grant runs.
    OwnerNode::create()->attachShop()->purchase(11);
    PlatformQueue::shared()->pump(); // paid, the program ends before the grant
    StoreService::purge();

    OwnerNode* owner = OwnerNode::create();
    ShopInterface* first = owner->attachShop();
    // The first interface attached after the restart becomes the store's shop view and receives
    // the pending grant and its follow-up.
    EXPECT_EQ(store()->shopView(), first);
    settle();
    EXPECT_EQ(save->getDiamond(), 400);
    // Product 11 follows up on whichever dialog holds the interface.
    EXPECT_EQ(owner->followUps, std::vector<int>{11});
    EXPECT_TRUE(store()->unfinished().empty());
}

TEST_F(StoreTest, ProductRequestFailureShowsTheErrorThenKeepsTheLabels)
{
    // When the product request fails, the error view stays at least 1.4 seconds and is gone by
    // 1.6; the labels keep $0.99 and no products are stored.
    useSettings(R"({"store": {"requestDelay": 0, "requestFails": true, "errorText": "store offline"}})");
    save->regionSuffix = kestrel::KSString("_EN");
    OwnerNode* owner = OwnerNode::create();
    owner->attachShop()->loadPrices();
    settle();
    ASSERT_TRUE(overlay.isShowing());
    EXPECT_EQ(overlay.find(overlay.topHandle())->message, "store offline");
    clock.advance(1.4);
    settle();
    EXPECT_TRUE(overlay.isShowing());
    clock.advance(0.2);
    settle();
    EXPECT_FALSE(overlay.isShowing());
    EXPECT_EQ(owner->price(1), "$0.99");
    EXPECT_TRUE(store()->products().empty());
}

TEST_F(StoreTest, WithoutPaymentPermissionTheInterfaceAlertsAndAsksNothing)
{
    // Without payment permission, attaching the interface shows a single alert with one Close
    // button; later loads and purchases then show nothing and record nothing.
    useSettings(R"({"store": {"paymentsAllowed": false, "requestDelay": 0, "answerDelay": 0}})");
    save->regionSuffix = kestrel::KSString("_EN");
    OwnerNode* owner = OwnerNode::create();
    ShopInterface* shop = owner->attachShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(overlay.shownHandles().size(), 1u);
    const OverlayView* alert = overlay.find(overlay.topHandle());
    EXPECT_EQ(alert->kind, "alert");
    EXPECT_EQ(alert->title, "Alert");
    EXPECT_EQ(alert->message, "You can\xE2\x80\x98t purchase in app store");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"Close"});
    overlay.press(overlay.topHandle(), 0);
    shop->loadPrices();
    shop->purchase(1);
    settle();
    EXPECT_FALSE(overlay.isShowing());
    EXPECT_TRUE(store()->unfinished().empty());
    EXPECT_EQ(save->getDiamond(), 0);
}

} // namespace
