// Store purchases of the shop's own goods, made from the open shop dialog
// through its no-stones notice: granted as the shop grants them.
#include "../shop/ShopFixture.h"

#include "defs/ObjectConfig.h"

#include "platform/LocalAnalyticsService.h"
#include "platform/OverlayHost.h"
#include "platform/PlatformStateFile.h"
#include "shop/FigureSprite.h"

#include "core/KSDirector.h"
#include "core/KSKeypadDispatcher.h"

#include <json/json.h>

#include <algorithm>
#include <fstream>

using namespace kestrel;

namespace {

// Extends ShopTest with two readers of what a purchase leaves behind: the Buy events in the
// analytics log and the sound effects the fixture recorded.
class ShopStoreTest : public ShopTest {
protected:
    // Labels of the "Buy" events in the analytics log, oldest first.
    std::vector<std::string> buyLabels() const
    {
        // Each line of the events file is parsed as its own JSON event. Lines that fail to parse,
        // or whose event is not "Buy", are skipped. If the file cannot be opened, the loop never
        // runs and the list is empty.
        std::vector<std::string> labels;
        std::ifstream in(PlatformStateFile::pathFor(LocalAnalyticsService::kEventsFile));
        std::string line;
        while (std::getline(in, line)) {
            Json::Value event;
            if (PlatformStateFile::parse(line, event) && event["event"].asString() == "Buy")
                labels.push_back(event["label"].asString());
        }
        return labels;
    }
    // Sound numbers are turned into paths through the object config, so this counts how many times
    // that sound's file appears among the recorded effects.
    int played(int sound) const
    {
        const std::string path = model->objectConfig->getSoundPath(sound);
        return static_cast<int>(std::count(this->sound.effects.begin(), this->sound.effects.end(), path));
    }
};

TEST_F(ShopStoreTest, FiguresAndPacksBoughtInTheStoreSoundAndLogLikeTheShop)
{
    struct Case {
        int kind;  // of the no-stones notice
        int product;
        int page;
        // A non-zero figure takes the figure branch both when opening the notice and when checking
        // the grant; 0 takes the pack branch.
        int figure; // 0 for a pack
        const char* label;
        int sound;
    };
    const Case cases[] = {{NoStoneDlg::kGirlFigure, 12, ShopDlg::kFiguresPage, 1686, "ParvelGirl", 13},
                          {NoStoneDlg::kFatFigure, 13, ShopDlg::kFiguresPage, 1687, "ParvelFat", 13},
                          {NoStoneDlg::kSmallPack, 14, ShopDlg::kPacksPage, 0, "Package299", 32},
                          {NoStoneDlg::kLargePack, 15, ShopDlg::kPacksPage, 0, "Package699", 32}};
    // Set up once for all four cases, so the cases share one user and their grants add up. This is
    // why each case reads its own baseline before buying.
    prepare(80, 0);
    giveCups(1, 79, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        ShopDlg* shop = openShop(c.page);
        ASSERT_NE(shop, nullptr);
        // A figure reaches the notice by being pressed in the shop; a pack opens its notice
        // directly. Either way, the notice's kind is checked against the row.
        if (c.figure)
            shop->pressFigure(c.figure);
        else
            shop->showNoStones(c.kind);
        // A frame is stepped so the notice is in place before it is looked up by tag.
        frame();
        auto* notice = dynamic_cast<NoStoneDlg*>(shop->getChildByTag(ShopDlg::kNoStoneTag));
        ASSERT_NE(notice, nullptr);
        ASSERT_EQ(notice->getKind(), c.kind);
        // The speed count, the Buy event count and the effect list are all taken just before OK is
        // pressed, so earlier cases cannot satisfy this case's checks.
        const int speedBefore = user->getShootSPCount();
        const size_t eventsBefore = buyLabels().size();
        sound.effects.clear();

        ASSERT_TRUE(pressButton(notice->getFrame(), NoStoneDlg::kOkTag));
        // Pressing OK only starts the store request; the grant, sound, log entry and note follow
        // once the store is answered here.
        answerStore();

        EXPECT_EQ(played(c.sound), 1);
        const std::vector<std::string> labels = buyLabels();
        ASSERT_EQ(labels.size(), eventsBefore + 1);
        EXPECT_EQ(labels.back(), c.label);
        if (c.figure) {
            EXPECT_EQ(user->getCurParvelFigure(), c.figure);
            ASSERT_NE(shop->figureButton(c.figure), nullptr);
            EXPECT_EQ(shop->figureButton(c.figure)->state, FigureSprite::kInUse);
        } else {
            // Product 14 adds 10 and product 15 adds 20. For example, with speedBefore 10, the
            // large pack must leave 30 both in the user and on counter 2.
            const int added = c.product == 14 ? 10 : 20;
            EXPECT_EQ(user->getShootSPCount(), speedBefore + added);
            auto* counter = dynamic_cast<KSLabelAtlas*>(shop->counterNode(2));
            ASSERT_NE(counter, nullptr);
            EXPECT_EQ(std::string(counter->getString()), std::to_string(speedBefore + added));
        }
        // The success note is dismissed so the next case does not find it on top of the overlay.
        EXPECT_EQ(overlay.find(overlay.topHandle())->message, "Purchasing success");
        overlay.press(overlay.topHandle(), 0);
        // The shop is removed, and a frame is stepped, so the next case opens a fresh dialog.
        shop->removeFromParentAndCleanup(true);
        frame();
    }
    // Saved at once.
    user->load();
    // Checked after the reload, so these figures must have been written to storage, not only set
    // in memory.
    EXPECT_TRUE(user->isFigureBought(1686));
    EXPECT_TRUE(user->isFigureBought(1687));
}

// Purchases paid for in an earlier run reach the interface the shop's
// no-stones notice makes: a figure shows in the shop at once, unlimited
// lives are only granted; the notice waits for its own answer.
TEST_F(ShopStoreTest, LeftoverPurchasesReachingTheShop)
{
    prepare(80, 0);
    giveCups(1, 79, 3);
    // Each pass leaves a different product pending before the shop opens. OK is never pressed on
    // the notice, so the answer delivered is the leftover's, not figure 1686's.
    for (const int leftover : {13, 5}) {
        SCOPED_TRACE(leftover);
        HeldStore::leaveUnfinished(leftover);
        ShopDlg* shop = openShop(ShopDlg::kFiguresPage);
        ASSERT_NE(shop, nullptr);
        shop->pressFigure(1686);
        frame();
        ASSERT_NE(dynamic_cast<NoStoneDlg*>(shop->getChildByTag(ShopDlg::kNoStoneTag)), nullptr);
        answerStore();
        frame();
        // The leftover is not taken as the notice's answer, so the shop and its notice both stay
        // open.
        EXPECT_NE(shop->getParent(), nullptr);
        EXPECT_NE(shop->getChildByTag(ShopDlg::kNoStoneTag), nullptr);
        EXPECT_FALSE(user->isFigureBought(1686));
        if (leftover == 13) {
            // Product 13 is the figure that the first test's table buys as 1687; it becomes the
            // current figure and shows as in use.
            EXPECT_EQ(user->getCurParvelFigure(), 1687);
            ASSERT_NE(shop->figureButton(1687), nullptr);
            EXPECT_EQ(shop->figureButton(1687)->state, FigureSprite::kInUse);
        } else {
            EXPECT_TRUE(user->isLifeForever());
        }
        shop->removeFromParentAndCleanup(true);
        frame();
    }
}

// The store's sheet over the shop takes the back key: the sheet is cancelled
// and the shop stays; the next back key closes the shop.
TEST_F(ShopStoreTest, BackKeyCancelsTheStoreSheetBeforeTheShopUnderIt)
{
    // With no delays and the outcome "ask", the store shows its sheet and waits instead of
    // answering by itself.
    FilePlatformSettings asking{R"({"store": {"answerDelay": 0, "requestDelay": 0, "outcome": "ask"}})"};
    // Points at a local object, so the shared settings are set back to storeSettings before the
    // test returns.
    PlatformSettings::setShared(&asking);
    OverlayHost::claimBackKey();
    prepare(80, 0);
    ShopDlg* shop = openShop(ShopDlg::kPacksPage);
    ASSERT_NE(shop, nullptr);
    // Kept alive past its removal by the back key, so getParent can still be read at the end;
    // released after that check.
    shop->retain();
    shop->showNoStones(NoStoneDlg::kSmallPack);
    frame();
    auto* notice = dynamic_cast<NoStoneDlg*>(shop->getChildByTag(ShopDlg::kNoStoneTag));
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(pressButton(notice->getFrame(), NoStoneDlg::kOkTag));
    answerStore();
    ASSERT_TRUE(overlay.isShowing());
    ASSERT_EQ(overlay.find(overlay.topHandle())->kind, "store");

    play("key back\n");
    answerStore();
    EXPECT_FALSE(overlay.isShowing()) << "cancelled: the sheet and the progress note are gone";
    EXPECT_NE(shop->getParent(), nullptr) << "the shop did not hear the key";
    // Cancelling the sheet grants nothing.
    EXPECT_EQ(user->getShootSPCount(), 0);

    // The wait gives the shop time to close before its parent is checked.
    play("key back\nwait 0.5\n");
    EXPECT_EQ(shop->getParent(), nullptr);
    shop->release();
    // The keypad filter is cleared so later tests receive keys as usual.
    kestrel::KSDirector::sharedDirector()->getKeypadDispatcher()->setKeyFilter(nullptr);
    PlatformSettings::setShared(&storeSettings);
}

} // namespace
