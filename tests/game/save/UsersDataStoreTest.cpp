/*
 * Checks UsersData against its own store: a new player's defaults, a round trip of every field
 * through save and reload, range checks on level numbers read back, prop locks, gem clamping, the
 * item-drop window, the new-level check, and credits from a second thread. Tests either write keys
 * straight into store() and then load, or change fields, save and reload. Stored level numbers are
 * written as the level plus storedLevelFor(0). raw() shows the text under a key, which tells
 * hardened keys apart from those kept as plain numbers.
 */
#include "UsersDataFixture.h"

#include "support/KSStoreFile.h"

#include <thread>
#include <vector>

namespace {

TEST_F(UsersDataTest, NewPlayerDefaults)
{
    UsersData* data = loaded();
    EXPECT_EQ(data->getOpenedLevel(), 1);
    EXPECT_EQ(data->getNextLevel(), 1);
    EXPECT_EQ(data->getLastPlayedLevel(), 0);
    EXPECT_EQ(data->getDiamond(), 0);
    for (int kind = 0; kind < UsersData::kPropCount; ++kind) {
        EXPECT_FALSE(data->isItemUnlocked(kind)) << kind;
        EXPECT_EQ(data->getPropCount(kind), 0) << kind;
    }
    EXPECT_EQ(data->getLifeStars(), 5);
    EXPECT_EQ(data->getCurParvelFigure(), 1685);
    EXPECT_TRUE(data->soundFX && data->bgMusic && data->iCloudOpen && data->gameCenterOn);
    EXPECT_TRUE(data->openFirstTime);
    EXPECT_TRUE(data->firstTimeRoulette);
    EXPECT_FALSE(data->isNoAD() || data->isLifeForever() || data->isFigureBought(1686));
    EXPECT_EQ(data->getKillMonsters(), 0);
    EXPECT_DOUBLE_EQ(data->rated, 0.0);
    EXPECT_STREQ(data->regionSuffix.getCString(), "_CN");
    EXPECT_EQ(data->getLevelCup(1), 0);
    EXPECT_EQ(data->getThemeAward(1), 0);
}

TEST_F(UsersDataTest, EveryFieldRoundTripsThroughTheStoreFiles)
{
    UsersData* in = loaded();
    in->finalLevelFailCount = 3;
    in->runsTick = 11;
    in->towerBuild.add(21);
    in->towerUpdate.add(22);
    in->towerSell.add(23);
    in->allMoney.add(240000);
    in->clearObjects.add(25);
    in->killMonsters.add(2600);
    in->killBoss.add(27);
    in->curMainSceneNewsTimes = 4;
    in->setOpenedLevel(30, false);
    in->setLastPlayedLevel(12, false);
    in->increaseNextLevel(); // saves
    in->addDiamond(500, false);
    // 500 earned and 20 spent leave a balance of 480; the earned and spent totals are kept apart
    // from the balance and are saved too.
    in->addDiamond(-20, false);
    in->diamondBought = 300;
    for (int kind = 0; kind < UsersData::kPropCount; ++kind) {
        in->addProp(kind, 10 + kind, false);
        // Each kind earns 10 + kind and spends 1, so its count reloads as 9 + kind; getSlowBBCount
        // 9 and getClearBBCount 13 below are kinds 0 and 4 of this loop.
        in->addProp(kind, -1, false);
        in->propBought[kind] = 40 + kind;
    }
    in->iCloudOpen = false;
    in->soundFX = false;
    in->bgMusic = false;
    in->gameCenterOn = false;
    in->noFirstQuit = true;
    in->setOpenFirstTime(false);
    in->setShowFigureAnimate(true, false);
    in->setWinNewLevel(true, false);
    in->hideFreeStone = true;
    in->showLogin = true;
    in->hadLogin = true;
    in->userLoseStar = true;
    in->firstTimeRoulette = false;
    in->rated = 1773000000.0;
    in->dropLine = 77;
    in->dropRange = 99;
    // A negative time is stored too, and it must come back with its sign.
    in->lifeForeverPCutTime = -1773144900.0;
    in->rouletteTime = 1773200000.0;
    in->gameWaitTime = 1773144600.0;
    in->setCurParvelFigure(1686, false);
    // Buying 1686 and then 1688 marks both as bought and leaves 1688 current; 1687 was never
    // chosen.
    in->setCurParvelFigure(1688, false);
    in->setNoAD(false);
    in->setLevelWin(1, 3, false);
    in->setLevelObjectsCleared(1);
    in->setLevelWin(2, 2, false);
    in->setMissionDone(2, 3, 0);
    // Because setLifeForever saves, it also stores every change above that was made with its save
    // flag false.
    in->setLifeForever(); // saves

    UsersData* out = reloaded();
    EXPECT_EQ(out->finalLevelFailCount, 3);
    EXPECT_EQ(out->runsTick, 11);
    EXPECT_EQ(out->getTowerBuild(), 21);
    EXPECT_EQ(out->getTowerUpdate(), 22);
    EXPECT_EQ(out->getTowerSell(), 23);
    EXPECT_EQ(out->getAllMoney(), 240000);
    EXPECT_EQ(out->getClearObjects(), 25);
    EXPECT_EQ(out->getKillMonsters(), 2600);
    EXPECT_EQ(out->getKillBoss(), 27);
    EXPECT_EQ(out->curMainSceneNewsTimes, 4);
    EXPECT_EQ(out->getOpenedLevel(), 30);
    EXPECT_EQ(out->getLastPlayedLevel(), 2);
    EXPECT_EQ(out->getNextLevel(), 2);
    EXPECT_EQ(out->getDiamond(), 480);
    EXPECT_EQ(out->diamondEarned, 500);
    EXPECT_EQ(out->diamondBought, 300);
    EXPECT_EQ(out->diamondSpent, 20);
    for (int kind = 0; kind < UsersData::kPropCount; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(out->getPropCount(kind), 9 + kind);
        EXPECT_EQ(out->propEarned[kind], 10 + kind);
        EXPECT_EQ(out->propBought[kind], 40 + kind);
        EXPECT_EQ(out->propSpent[kind], 1);
    }
    EXPECT_EQ(out->getSlowBBCount(), 9);
    EXPECT_EQ(out->getClearBBCount(), 13);
    EXPECT_FALSE(out->iCloudOpen || out->soundFX || out->bgMusic || out->gameCenterOn);
    EXPECT_TRUE(out->noFirstQuit);
    EXPECT_FALSE(out->openFirstTime);
    EXPECT_TRUE(out->showFigureAnimate && out->winNewLevel && out->hideFreeStone);
    EXPECT_TRUE(out->showLogin && out->hadLogin && out->userLoseStar);
    EXPECT_FALSE(out->firstTimeRoulette);
    EXPECT_DOUBLE_EQ(out->rated, 1773000000.0);
    EXPECT_EQ(out->dropLine, 77);
    EXPECT_EQ(out->dropRange, 99);
    EXPECT_DOUBLE_EQ(out->lifeForeverPCutTime, -1773144900.0);
    EXPECT_DOUBLE_EQ(out->rouletteTime, 1773200000.0);
    EXPECT_DOUBLE_EQ(out->gameWaitTime, 1773144600.0);
    EXPECT_EQ(out->getCurParvelFigure(), 1688);
    EXPECT_TRUE(out->isFigureBought(1686));
    EXPECT_FALSE(out->isFigureBought(1687));
    EXPECT_TRUE(out->isFigureBought(1688));
    EXPECT_TRUE(out->isNoAD());
    EXPECT_TRUE(out->isLifeForever());
    EXPECT_EQ(out->getLevelCup(1), 3);
    EXPECT_TRUE(out->isLevelObjectsCleared(1));
    EXPECT_EQ(out->getLevelCup(2), 2);
    EXPECT_EQ(out->getMissionBits(2), 4);
    EXPECT_EQ(out->getLevelCup(3), 0);

    // Hardened forms in the file; plain counts where the store takes them.
    EXPECT_NE(raw("killMonsters"), "2600");
    EXPECT_NE(raw("openedLevel"), "30");
    EXPECT_EQ(raw("myDiamond"), "480");
    // Per-level results stay plain numbers under the LD keys, the form the range test also writes
    // them in.
    EXPECT_EQ(raw("LD1H"), "7");
    EXPECT_EQ(raw("LD2T"), "4");
    EXPECT_EQ(raw("soundFX"), "false");
}

TEST_F(UsersDataTest, LevelNumbersFromTheStoreAreRangeChecked)
{
    struct Row {
        int opened, last, next, resultsUpTo;
        int expectOpened, expectLast, expectNext;
    };
    // Row 2 raises opened 3 to 6, one past the highest level with a result. Row 4 caps last and
    // next at 65 but keeps opened at 10.
    const Row table[] = {
        {80, 3, 2, 0, 65, 3, 2},        // opened past the last level
        {3, 3, 3, 5, 6, 3, 3},          // results on 1..5 open level 6
        {-4, -9, 0, 0, 1, 0, 1},        // below the range
        {10, 500, 99999, 0, 10, 65, 65}, // beyond the range
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.opened);
        const int offsetOf0 = storedLevelFor(0);
        store()->setIntegerForKey("openedLevel", row.opened + offsetOf0);
        store()->setIntegerForKey("lastPlayedLevel", row.last + offsetOf0);
        store()->setIntegerForKey("nextLevel", row.next + offsetOf0);
        // Every level key from 1 to 100 is rewritten on each row, so results from an earlier row
        // cannot raise the opened level of a later one.
        for (int level = 1; level <= 100; ++level)
            store()->setIntegerForKey(("LD" + std::to_string(level) + "H").c_str(), level <= row.resultsUpTo ? 1 : 0);
        UsersData* data = loaded();
        EXPECT_EQ(data->getOpenedLevel(), row.expectOpened);
        EXPECT_EQ(data->getLastPlayedLevel(), row.expectLast);
        EXPECT_EQ(data->getNextLevel(), row.expectNext);
    }
}

TEST_F(UsersDataTest, PropLocksFollowStoredCountsAndTheOpenedLevel)
{
    const int offsetOf0 = storedLevelFor(0);
    store()->setIntegerForKey("openedLevel", 10 + offsetOf0);
    UsersData* data = loaded();
    // Opened level 10 unlocks slow and freeze by level alone. Freeze still holds no items, and
    // speed, hp and bomb stay locked at this level.
    EXPECT_TRUE(data->isItemUnlocked(UsersData::kSlow));
    EXPECT_TRUE(data->isItemUnlocked(UsersData::kFreeze));
    EXPECT_EQ(data->getStopBBCount(), 0);
    EXPECT_FALSE(data->isItemUnlocked(UsersData::kSpeed));
    EXPECT_FALSE(data->isItemUnlocked(UsersData::kParvelHp));
    EXPECT_FALSE(data->isItemUnlocked(UsersData::kBomb));

    store()->setIntegerForKey("openedLevel", 5 + offsetOf0);
    store()->setIntegerForKey("slowBBCount", 3);
    store()->setIntegerForKey("stopBBCount", 0);
    data = loaded();
    // At opened level 5 the stored count of 3 keeps slow's items, while freeze, with no count, is
    // locked.
    EXPECT_EQ(data->getSlowBBCount(), 3);
    EXPECT_FALSE(data->isItemUnlocked(UsersData::kFreeze));
    EXPECT_EQ(data->addStopBB(5, false), 0); // a locked prop takes nothing

    // Unlocking gives one item; used up, it locks again at the next save.
    data->unlockItem(UsersData::kSpeed);
    // The second unlockItem adds nothing, so the count stays at 1.
    data->unlockItem(UsersData::kSpeed);
    EXPECT_EQ(data->getShootSPCount(), 1);
    EXPECT_EQ(data->addShootSP(-1, false), 0);
    EXPECT_TRUE(data->isItemUnlocked(UsersData::kSpeed));
    data->save();
    EXPECT_FALSE(data->isItemUnlocked(UsersData::kSpeed));
    // Kinds outside the prop range read as locked and as zero.
    EXPECT_FALSE(data->isItemUnlocked(9));
    EXPECT_EQ(data->getPropCount(-1), 0);
}

TEST_F(UsersDataTest, GemsNeverReadBelowZeroAndSurviveTheMaskChange)
{
    UsersData* data = loaded();
    EXPECT_EQ(data->addDiamond(100, true), 100);
    EXPECT_EQ(data->getDiamond(), 100);
    // Spending 250 out of 100 floors the balance at 0 and returns 0, but diamondSpent records all
    // 250 that were asked.
    EXPECT_EQ(data->addDiamond(-250, true), 0);
    EXPECT_EQ(data->getDiamond(), 0);
    EXPECT_EQ(data->diamondEarned, 100);
    EXPECT_EQ(data->diamondSpent, 250);
    EXPECT_EQ(raw("myDiamond"), "0");
    data->addDiamond(7, false);
    data->save();
    // Two saves in a row must each leave the in-memory balance reading 7.
    data->save();
    EXPECT_EQ(data->getDiamond(), 7);
}

TEST_F(UsersDataTest, PropDropsArmFirstThenCreditAnUnlockedProp)
{
    online("DropRange", "200");
    UsersData* data = loaded();
    random.values = {10};
    // With DropRange 200 and random 10, the first call only sets up the window: the drop line is
    // 110 and the window ends at 200. Both 5 and 50 are below the line.
    EXPECT_EQ(data->checkItemDrop(5), 0); // arms the window
    EXPECT_EQ(data->dropLine, 110);
    EXPECT_EQ(data->dropRange, 200);
    EXPECT_EQ(data->checkItemDrop(50), 0);

    random.values = {0, 2};
    EXPECT_EQ(data->checkItemDrop(120), 0); // due, but nothing unlocked
    // At 120 the line is passed, but nothing is unlocked, so no prop is paid. The next window runs
    // to 400, and random 0 puts its line at 300.
    EXPECT_EQ(data->dropLine, 300);
    EXPECT_EQ(data->dropRange, 400);

    data->unlockItem(UsersData::kSlow);
    random.values = {0, 2}; // tries speed, freeze, then slow
    EXPECT_EQ(data->checkItemDrop(300), -10);
    EXPECT_EQ(data->getSlowBBCount(), 2);
    // The drop saves at once: the store already holds 2, the item unlockItem gave plus the dropped
    // one.
    EXPECT_EQ(raw("slowBBCount"), "2");
    EXPECT_EQ(data->propEarned[UsersData::kSlow], 1);
}

TEST_F(UsersDataTest, OutOfRangeDropRangesFallBackToTheDefault)
{
    for (const char* value : {"0", "1", "-5", "100001", "99999999999", "abc"}) {
        SCOPED_TRACE(value);
        online("DropRange", value);
        // A new instance on each pass, so no earlier window carries over; each bad value yields a
        // range of 200 and a line in [100, 200).
        UsersData* data = UsersData::create(m_levels);
        EXPECT_EQ(data->checkItemDrop(1), 0);
        EXPECT_EQ(data->dropRange, 200);
        EXPECT_GE(data->dropLine, 100);
        EXPECT_LT(data->dropLine, 200);
    }
}

} // namespace

namespace {

TEST_F(UsersDataTest, NewLevelCheckRaisesTheNextLevelOnlyWhenAllThreeAgree)
{
    struct Row {
        int opened, last;
        bool raiseNextFirst;
        int expected, nextAfter;
    };
    // When opened, last and next are all 4, the check returns 0 and raises next to 5. With last at
    // 3 it returns 1 and leaves next at 4. With next never raised, next stays at 1 and the check
    // returns 1.
    const Row table[] = {{4, 4, true, 0, 5}, {4, 3, true, 1, 4}, {4, 4, false, 1, 1}};
    for (const Row& row : table) {
        SCOPED_TRACE(row.opened * 10 + row.last);
        UsersData* data = UsersData::create(m_levels);
        data->setOpenedLevel(row.opened, false);
        data->setLastPlayedLevel(row.last, false);
        // Three raises take next from 1 up to the opened level 4.
        for (int i = 1; row.raiseNextFirst && i < row.opened; ++i)
            data->increaseNextLevel();
        EXPECT_EQ(data->checkNewLevelPlayed(), row.expected);
        EXPECT_EQ(data->getNextLevel(), row.nextAfter);
    }
}

TEST_F(UsersDataTest, CreditsFromAnotherThreadAreNeverLostToSavesOrReads)
{
    UsersData* data = loaded();
    data->unlockItem(UsersData::kSlow);
    constexpr int kCredits = 2000;
    // The worker adds 2000 gems and 2000 slow items while the main thread reads and saves 50
    // times; every 500th slow credit also saves from the worker.
    std::thread worker([data] {
        for (int i = 0; i < kCredits; ++i) {
            data->addDiamond(1, false);
            data->addSlowBB(1, i % 500 == 0);
        }
    });
    for (int i = 0; i < 50; ++i) {
        EXPECT_GE(data->getDiamond(), 0);
        EXPECT_GE(data->getSlowBBCount(), 1);
        data->save();
    }
    worker.join();
    EXPECT_EQ(data->getDiamond(), kCredits);
    // The extra one is the item unlockItem gave.
    EXPECT_EQ(data->getSlowBBCount(), kCredits + 1);
    data->save();
    // After reload, the last save holds all 2000 gems.
    EXPECT_EQ(reloaded()->getDiamond(), kCredits);
}

} // namespace
