/*
 * Tests JiFenQiang, which maps four button slots to offer walls using an online order value, opens
 * a wall's screen for each slot, and turns each wall's unspent points into gems in the save.
 * SimulatedOfferWalls keeps each wall's earned and spent accounts in a state file. It is driven
 * through settings text, so each test picks which walls answer, fail, go missing or stay silent.
 * Queries post work to the platform queue, so tests call settle and advance to run that work and
 * move the clock before checking gems, overlays and the waiting state.
 */
#include "StoreFixture.h"

#include "data/DataModel.h"
#include "nodes/KSNode.h"
#include "platform/BridgeFunctions.h"
#include "platform/FilePlatformSettings.h"
#include "platform/JiFenQiang.h"
#include "platform/PlatformStateFile.h"
#include "platform/RecordingOverlayHost.h"
#include "platform/StoneShopView.h"
#include "save/UsersData.h"

#include <json/json.h>

#include <cstdio>
#include <memory>

namespace {

using Walls = SimulatedOfferWalls;

// Counts refreshStoneLabel calls so a test can check that the gem label is refreshed once for each
// credit and never for a zero credit.
class CountingShop : public kestrel::KSNode, public StoneShopView {
public:
    void refreshStoneLabel() override { ++refreshes; }
    int refreshes = 0;
};

class OfferWallTest : public StandInTest {
protected:
    void SetUp() override
    {
        StandInTest::SetUp();
        // Every test starts from offer-wall settings with a delay of 0; tests that need other
        // behaviour replace the whole settings text.
        useSettings(R"({"offerwalls": {"delay": 0}})");
    }
    void TearDown() override
    {
        // The manager is dropped before the base TearDown purges the services and the model it may
        // still refer to.
        manager.reset();
        StandInTest::TearDown();
    }
    JiFenQiang& walls()
    {
        // The manager is made on first use, so a test can change settings or files, reset manager,
        // and get a new one that reads them.
        if (!manager)
            manager = std::make_unique<JiFenQiang>();
        return *manager;
    }
    std::string order()
    {
        std::string text;
        // Joins the wall numbers of slots 0 to 3 into one string, so the default order reads
        // "1234".
        for (int slot = 0; slot < 4; ++slot)
            text += std::to_string(walls().wallOfSlot(slot));
        return text;
    }

    std::unique_ptr<JiFenQiang> manager;
};

TEST_F(OfferWallTest, WallOrderNeedsExactlyFourIntegerMembers)
{
    const char* key = "ShowPhoneADWallOrder2";
    // With no online value the default order 1234 is used.
    walls().readWallOrder();
    EXPECT_EQ(order(), "1234");
    OnlineConfig::shared()->setValue(key, R"({"a": 4, "b": 3, "c": 2, "d": 1})");
    walls().readWallOrder();
    EXPECT_EQ(order(), "4321");
    // Each rejected value keeps the last good order of 4321: fewer than four members, text that is
    // not JSON, a string member, a wrong key, and an array.
    for (const char* kept : {R"({"a": 1, "b": 2, "c": 3})", "x", R"({"a": 1, "b": 2, "c": 3, "d": "4"})",
                             R"({"a": 1, "b": 2, "c": 3, "e": 4})", "[1, 2, 3, 4]"}) {
        OnlineConfig::shared()->setValue(key, kept);
        walls().readWallOrder();
        EXPECT_EQ(order(), "4321") << kept;
    }
    // A tablet reads its own value.
    useSettings(R"({"device": {"idiom": "pad"}})");
    // The pad key is read only because the device idiom is now pad. Repeated numbers such as 2222
    // are accepted, so the members need not be distinct.
    OnlineConfig::shared()->setValue("ShowPadADWallOrder2", R"({"a": 2, "b": 2, "c": 2, "d": 2})");
    walls().readWallOrder();
    EXPECT_EQ(order(), "2222");
}

TEST_F(OfferWallTest, ButtonsOpenTheWallsOfTheFirstThreeSlots)
{
    // Each pair gives a slot and the wall title it should open; slots 4 and 0 must open nothing at
    // all.
    const std::pair<int, const char*> cases[] = {{1, "D"}, {2, "C"}, {3, "A"}, {4, nullptr}, {0, nullptr}};
    for (const auto& c : cases) {
        walls().showADWall(c.first);
        if (!c.second) {
            EXPECT_FALSE(overlay.isShowing()) << c.first;
            continue;
        }
        ASSERT_TRUE(overlay.isShowing()) << c.first;
        EXPECT_EQ(overlay.find(overlay.topHandle())->title, std::string("积分墙 ") + c.second);
        // Pressing button 1 closes each wall's screen, so the next case starts with no overlay
        // showing.
        overlay.press(overlay.topHandle(), 1);
    }
    // Wall B has no wall of its own even in a slot.
    OnlineConfig::shared()->setValue("ShowPhoneADWallOrder2", R"({"a": 4, "b": 3, "c": 2, "d": 1})");
    // The new order takes effect through queryScroe, which reads the order again; the progress
    // overlay it shows is dismissed before the slot is tried.
    walls().queryScroe();
    overlay.dismiss(overlay.topHandle());
    walls().showADWall(1);
    EXPECT_FALSE(overlay.isShowing());

    // Completing an offer on a wall earns its points, kept in the accounts file.
    walls().showADWall(2);
    // Button 0 completes an offer on that wall, which credits kOfferPoints to wall A's earned
    // account. The account is then read back from the state file to show it was written.
    overlay.press(overlay.topHandle(), 0);
    EXPECT_EQ(walls().walls().earned(Walls::A), Walls::kOfferPoints);
    Json::Value accounts;
    ASSERT_TRUE(PlatformStateFile::read(PlatformStateFile::pathFor(Walls::kStateFile), accounts));
    EXPECT_EQ(accounts["A"]["earned"].asInt(), Walls::kOfferPoints);
}

TEST_F(OfferWallTest, CreditTableOnlyPositivePointsBecomeGems)
{
    struct Case {
        Walls::Wall wall;
        int earned;
        int spent;
        int gems;
    };
    // Gems equal earned minus spent when that is positive, else 0: 120 earned and 100 spent give
    // 20, while 100 and 120 give 0. Spent then rises by the gems credited, so a later query finds
    // nothing left to pay.
    const Case cases[] = {{Walls::A, 50, 0, 50},  {Walls::B, 120, 100, 20}, {Walls::B, 100, 120, 0},
                          {Walls::C, 30, 0, 30},  {Walls::D, 0, 5, 0},      {Walls::D, 7, 0, 7},
                          {Walls::A, 0, 0, 0}};
    auto* shopNode = new CountingShop();
    shopNode->init();
    shopNode->autorelease();
    CountingShop& shop = *shopNode;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Walls::name(c.wall)) + " " + std::to_string(c.earned) + "/" + std::to_string(c.spent));
        // Each case drops the manager and deletes the accounts file, so only the account set below
        // is present.
        manager.reset();
        std::remove(PlatformStateFile::pathFor(Walls::kStateFile).c_str());
        walls().walls().setAccount(c.wall, c.earned, c.spent);
        // The shop view is set before queryScroe so that a credit can refresh its label.
        walls().setShopView(&shop);
        const int before = save->getDiamond();
        const int refreshes = shop.refreshes;
        walls().queryScroe();
        settle();
        EXPECT_EQ(save->getDiamond() - before, c.gems);
        // The label refreshes exactly once when gems were credited and not at all for a zero
        // credit.
        EXPECT_EQ(shop.refreshes - refreshes, c.gems > 0 ? 1 : 0);
        EXPECT_EQ(walls().walls().spent(c.wall), c.spent + c.gems);
    }
    // Credits are saved at once.
    EXPECT_EQ(reloadedSave()->getDiamond(), save->getDiamond());
}

TEST_F(OfferWallTest, OneNotificationSpendsOnceHoweverManyQueries)
{
    // Two queries in a row must neither add two points observers nor credit the same notification
    // twice.
    walls().queryScroe();
    walls().queryScroe();
    settle();
    walls().walls().complete(Walls::C, 30); // the wall tells its observers once
    settle();
    // The single completion of 30 yields 30 gems, not 60.
    EXPECT_EQ(save->getDiamond(), 30);
    walls().walls().setAccount(Walls::C, 60, 30);
    // addPointsObserver returns the observer count, so 2 after this call shows the two earlier
    // queries registered only one observer.
    EXPECT_EQ(walls().walls().addPointsObserver([](int) {}), 2); // one observer was added before
}

TEST_F(OfferWallTest, WallCCreditsAnOfferOnceByItsReportOrItsNotification)
{
    // Completed before anyone observes wall C: the query's report credits it
    // and the notification's spend is refused; with the report failing the
    // notification credits it instead.
    for (bool reportFails : {false, true}) {
        SCOPED_TRACE(reportFails);
        // reportFails makes wall C's query report fail, which leaves the notification as the only
        // way to credit the offer.
        useSettings(reportFails ? R"({"offerwalls": {"delay": 0, "C": {"reportFails": true}}})"
                                : R"({"offerwalls": {"delay": 0}})");
        manager.reset();
        std::remove(PlatformStateFile::pathFor(Walls::kStateFile).c_str());
        const int before = save->getDiamond();
        walls().walls().complete(Walls::C, 100);
        walls().queryScroe();
        settle();
        // A second query must find nothing left to pay.
        walls().queryScroe();
        settle();
        // In both runs the 100 points are credited once: the gem gain is 100 and spent is 100,
        // whichever path, report or notification, got there first.
        EXPECT_EQ(save->getDiamond() - before, 100);
        EXPECT_EQ(walls().walls().spent(Walls::C), 100);
    }

    // Completed while observed: the notification spends it, the next report
    // has nothing left to credit.
    const int before = save->getDiamond();
    // The observer registered by the loop's last queries is still in place, so this completion is
    // credited through its notification.
    walls().walls().complete(Walls::C, 40);
    settle();
    EXPECT_EQ(save->getDiamond() - before, 40);
    // The settings are reset so that wall C's report works again, since the loop's last pass left
    // it failing.
    useSettings(R"({"offerwalls": {"delay": 0}})");
    walls().queryScroe();
    settle();
    EXPECT_EQ(save->getDiamond() - before, 40);
    // The reloaded save shows that the credits were written to disk, not only held in memory.
    EXPECT_EQ(reloadedSave()->getDiamond(), save->getDiamond());
}

TEST_F(OfferWallTest, ProgressWaitsForWallsBCAndDOrThirtyOneSeconds)
{
    // Every wall answers: the overlay closes at the first tick.
    walls().queryScroe();
    // queryScroe starts waiting at once, before any queued answer has run.
    EXPECT_TRUE(walls().isWaiting());
    settle();
    // Waiting ends on the one-second tick after the answers arrive, and that tick also closes the
    // progress overlay.
    advance(1);
    settle();
    EXPECT_FALSE(walls().isWaiting());
    EXPECT_FALSE(overlay.isShowing());

    // Wall A is never waited for; a wall that cannot be made counts as answered.
    manager.reset();
    // A silent wall A, a missing wall B and a failing wall D still let waiting end at the first
    // tick.
    useSettings(R"({"offerwalls": {"delay": 0, "A": {"silent": true}, "B": {"missing": true}, "D": {"queryFails": true}}})");
    walls().queryScroe();
    settle();
    advance(1);
    settle();
    EXPECT_FALSE(walls().isWaiting());

    // Wall D never answers: 31 one-second polls.
    manager.reset();
    useSettings(R"({"offerwalls": {"delay": 0, "D": {"silent": true}}})");
    walls().queryScroe();
    // Wall D stays silent, so the wait lasts kMaxPolls ticks: after kMaxPolls - 1 seconds it is
    // still waiting, and the next tick ends the wait and closes the overlay.
    for (int second = 1; second < JiFenQiang::kMaxPolls; ++second) {
        advance(1);
        settle();
    }
    EXPECT_TRUE(walls().isWaiting());
    advance(1);
    settle();
    EXPECT_FALSE(walls().isWaiting());
    EXPECT_FALSE(overlay.isShowing());
}

TEST_F(OfferWallTest, BridgesReachTheService)
{
    // connectBridges connects openOfferWall and queryOfferWallPoints to the service; with the
    // default order, slot 3 opens wall A.
    OfferWallService::connectBridges();
    openOfferWall(3);
    ASSERT_TRUE(overlay.isShowing());
    EXPECT_EQ(overlay.find(overlay.topHandle())->title, "积分墙 A");
    overlay.press(overlay.topHandle(), 0);
    queryOfferWallPoints();
    settle();
    EXPECT_EQ(save->getDiamond(), Walls::kOfferPoints);
    // Resetting BridgeReceivers keeps the connected functions from reaching this test's service
    // after teardown purges it.
    BridgeReceivers::shared() = BridgeReceivers();
}

} // namespace
