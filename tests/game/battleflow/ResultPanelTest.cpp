/*
 * Tests GameOver, the result panel shown when a battle is won or lost. SetUp loads the panel
 * sheets and writes the number font images. startLevel builds a three-mission level and runs its
 * battle. Tests call gameWin or gameLose, find the panel by its win or lose tag and check several
 * things: the cup, mission settlement, gem rewards, saved store keys and the service calls. They
 * then press buttons and follow the navigation, which goes either through the scene hub or
 * straight to level selection.
 */
#include "FlowFixture.h"

#include "model/MonsterList.h"
#include "model/TimeActionData.h"
#include "model/TowerActionData.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSMenu.h"
#include "support/KSUserDefault.h"

using namespace kestrel;

namespace {

class ResultPanelTest : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        std::vector<Frame> frames = {{"win_bg.png", KSSize(1136, 640)}, {"lose_bg.png", KSSize(1136, 640)},
                                     {"winlose_bg.png", KSSize(1136, 640)}};
        for (const Frame& small : framesOf({"win_title.png", "lose_title.png", "winlose_winover.png",
                                            "winlose_loseover.png", "win_checked.png", "win_getstone.png",
                                            "winlose_shine.png", "lose_tip_1.png", "lose_adv.png", "lose_rip.png",
                                            "cup_gold.png", "cup_silver.png", "cup_wood.png", "win_cup_mission.png",
                                            "winlose_home.png", "win_continue.png", "lose_retry.png", "win_weibo.png",
                                            "btn_blue_s.png", "btn_blue_s_pressed.png", "btn_green_b.png",
                                            "btn_green_b_pressed.png", "micon_b5.png", "micon_s5.png",
                                            "mission1_1.png"},
                                           120, 100))
            frames.push_back(small);
        loadSheet("Themes/scene/gameover.plist", frames);
        loadSheet("Themes/scene/gameover01.plist",
                  framesOf({"final_bg.png", "final_goon.png", "final_text.png", "final_freestone.png",
                            "final_share.png", "final_close.png"},
                           140, 90));
        for (const char* font : {"num_white_24.png", "num_blue_18.png", "num_yellow_18.png"})
            writePng(resourceFile(std::string("Themes/Items/") + font), 288, 40);
    }

    // A level with three missions whose battle has started and runs.
    void startLevel(int level, KSArray* missions = nullptr)
    {
        // A one-wave level whose given missions, when any, become model->battleMissions.
        useLevel(level, makeLevel(1, 3, entries({new MonsterList(1, 18, 2, 1.0f)}), false, 0, missions));
        model->setCurrentLevel(level);
        ASSERT_NE(buildBattle(), nullptr);
        runBattle();
    }

    GameOver* panel(bool won) const
    {
        // Win and lose panels use different scene tags. The cast is null when the asked-for panel
        // is absent.
        return dynamic_cast<GameOver*>(scene->getChildByTag(won ? GameOver::kWinTag : GameOver::kLoseTag));
    }

    KSNode* button(GameOver* over, int tag) const
    {
        // The last level shows a final layer instead of the board, so buttons are sought there
        // first.
        KSNode* root = over->getFinalLayer() ? static_cast<KSNode*>(over->getFinalLayer()) : over->getBoard();
        KSObject* item = nullptr;
        KS_ARRAY_FOREACH(root->getChildren(), item)
        {
            if (auto* menu = dynamic_cast<KSMenu*>(item))
                if (KSNode* found = menu->getChildByTag(tag))
                    return found;
        }
        return nullptr;
    }

    // A life star at stake, as the first gold change of a battle makes it.
    void putStarAtStake() { model->addMoney(0); }
};

TEST_F(ResultPanelTest, CupByHitPointsOrSecondsLeft)
{
    const struct {
        int points, cup;
    } rows[] = {{12, 3}, {10, 3}, {9, 2}, {4, 2}, {3, 1}, {0, 1}, {-2, 1}};
    for (const auto& row : rows)
        EXPECT_EQ(GameOver::judgeCup(row.points), row.cup) << row.points;

    // A looping map judges by the seconds left, whatever the hit points.
    startLevel(1);
    model->loopPath = true;
    // On a looping map with 3 seconds left, the cup is wood and is saved as the level's cup.
    model->countdown = 3;
    model->battleLayer->gameWin();
    ASSERT_NE(panel(true), nullptr);
    EXPECT_EQ(panel(true)->getCup(), GameOver::kWood);
    EXPECT_EQ(model->usersData->getLevelCup(1), GameOver::kWood);
}

TEST_F(ResultPanelTest, WinSettlesMissionsAndCountsTheRewardsIn)
{
    auto* failed = new TimeActionData(4, 1, 20, 6000.0f, 4, 1, ",S3Ob1,");
    auto* fresh = new TowerActionData(5, 5, 7, 49, 2, -3, 0);
    startLevel(1, entries<ActionData>({new TowerActionData(5, 5, 5, 49, 1, -5, 0), fresh, failed}));
    UsersData* user = model->usersData;
    // Three missions: the first won in an earlier battle, the second succeeding now with a reward
    // of 7, the third closed as failed.
    user->setMissionDone(1, 1, 5); // won in an earlier battle
    const int gems = user->getDiamond();
    model->parvelHp = 10;
    model->gemsDropped = 2;
    auto* copy = static_cast<ActionData*>(model->battleMissions->objectAtIndex(1));
    copy->addProgress(3);
    copy->close(true);
    static_cast<ActionData*>(model->battleMissions->objectAtIndex(2))->close(false);

    model->battleLayer->gameWin();
    GameOver* over = panel(true);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(model->battleResult, 2);
    EXPECT_TRUE(model->modalFlag);
    // Only the new success's reward of 7 reaches the diamonds. The mission bits mark the first
    // two, and ten hit points earn gold.
    EXPECT_EQ(user->getDiamond(), gems + 7);
    EXPECT_EQ(user->getMissionBits(1), 0b011);
    EXPECT_EQ(user->getLevelCup(1), GameOver::kGold);
    EXPECT_TRUE(over->missionEntry(0).done && !over->missionEntry(0).stamp);
    EXPECT_TRUE(over->missionEntry(1).stamp && over->missionEntry(1).reward == 7);
    EXPECT_FALSE(over->missionEntry(2).done);
    // The earlier success shows its stamp at once, the new one pops later.
    EXPECT_FLOAT_EQ(over->getBoard()->getChildByTag(GameOver::kFirstStampTag)->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(over->getBoard()->getChildByTag(GameOver::kFirstStampTag + 1)->getScale(), 0.0f);
    EXPECT_EQ(services.count("report"), 1);
    EXPECT_EQ(services.count("sync"), 1);
    EXPECT_EQ(services.count("event 21 1 0"), 1);
    EXPECT_EQ(services.count("upload 2 1 0"), 1);

    play(4.0);
    EXPECT_FLOAT_EQ(over->getBoard()->getChildByTag(GameOver::kFirstStampTag + 1)->getScale(), 1.0f);
    // After 4 s the new stamp has popped. The shown number counts the 2 dropped gems plus the 7
    // reward.
    EXPECT_EQ(over->getShownNumber(), 2 + 7);
    // Not every mission is done: the panel rests, then lets the screen sleep.
    EXPECT_EQ(over->getWinStage(), 9);
    // With a mission left undone, the panel waits at stage 9 and falls to 0 within 31 s, when the
    // sleep call is made.
    play(31.0, 0.5);
    EXPECT_EQ(over->getWinStage(), 0);
    EXPECT_EQ(services.count("sleep"), 1);
}

TEST_F(ResultPanelTest, LoseCountsAFailureAtTheNewestLevelAndSavesIt)
{
    startLevel(1);
    // A loss at wave 2 sets battleResult to 1 and raises the fail count. Reloading the store shows
    // the count and the level's key were saved.
    model->wave = 2;
    model->battleLayer->gameLose();
    GameOver* over = panel(false);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(model->battleResult, 1);
    EXPECT_EQ(model->usersData->finalLevelFailCount, 1);
    play(1.0);
    EXPECT_EQ(services.count("sleep"), 1);
    restartStore();
    KSUserDefault* store = KSUserDefault::sharedUserDefault();
    EXPECT_EQ(store->getIntegerForKey("finalLevelFailCount", -1), 1);
    EXPECT_EQ(store->getIntegerForKey("LD1H", -1), 0);
}

TEST_F(ResultPanelTest, SharingFirstStillSpendsTheStarOnRetry)
{
    startLevel(1);
    putStarAtStake();
    UsersData* user = model->usersData;
    ASSERT_EQ(user->getLifeStars(), 5);
    model->battleLayer->gameLose();
    GameOver* over = panel(false);
    // Sharing from the lose panel keeps the star at stake and the level record, so Retry still
    // spends one star, sets restartFlag and reaches the battle through the hub.
    press(button(over, GameOver::kShare));
    EXPECT_EQ(services.count("share 3"), 1);
    EXPECT_EQ(services.count("event 5 3 0"), 1);
    EXPECT_TRUE(user->userLoseStar);
    EXPECT_NE(model->levelRecord, nullptr);

    press(button(over, GameOver::kRetry));
    EXPECT_EQ(user->getLifeStars(), 4);
    EXPECT_TRUE(model->restartFlag);
    frame();
    EXPECT_EQ(hubTarget(), SceneBuilders::kBattle);
}

TEST_F(ResultPanelTest, RetryWithTheLastStarOpensLevelSelectionAtOnce)
{
    startLevel(1);
    UsersData* user = model->usersData;
    for (int i = 0; i < 4; ++i)
        user->useLifeStar();
    ASSERT_EQ(user->getLifeStars(), 1);
    putStarAtStake();
    model->battleLayer->gameLose();
    press(button(panel(false), GameOver::kRetry));
    EXPECT_EQ(user->getLifeStars(), 0);
    EXPECT_TRUE(model->starLost);
    EXPECT_FALSE(model->restartFlag);
    // With the last star, Retry builds level selection directly, and the hub's builder for that
    // type is the logged one.
    EXPECT_EQ(SceneBuilders::forType(SceneBuilders::kLevelSelection), &SceneLog::levelSelection);
    EXPECT_EQ(SceneLog::built(), (std::vector<std::string>{"level selection"}));
}

TEST_F(ResultPanelTest, ContinueAfterLevelFiftyNeedsFortyGoldCups)
{
    UsersData* user = model->usersData;
    for (int cups : {39, 40}) {
        // Levels are reset each pass so the first pass's cups do not carry over. Levels 1 to 49
        // are won with gold up to the given count and silver after. With 39 golds, Continue from
        // level 50 goes to level selection and stays on 50. With 40 it starts level 51, even
        // though the next level is 51 either way.
        user->resetLevels();
        for (int level = 1; level <= 49; ++level)
            user->setLevelWin(level, level <= cups ? 3 : 2, false);
        startLevel(50);
        model->parvelHp = 2;
        model->battleLayer->gameWin();
        ASSERT_EQ(user->getNextLevel(), 51) << cups;
        press(button(panel(true), GameOver::kContinue));
        frame();
        EXPECT_EQ(hubTarget(), cups == 39 ? SceneBuilders::kLevelSelection : SceneBuilders::kBattle) << cups;
        EXPECT_EQ(model->currentLevel, cups == 39 ? 50 : 51) << cups;
    }
}

TEST_F(ResultPanelTest, LastLevelShowsTheFinalPanelAndCreditsFreeStonesOnce)
{
    UsersData* user = model->usersData;
    for (int level = 1; level <= 64; ++level)
        user->setLevelWin(level, 3, false);
    startLevel(GameOver::kFinalLevel);
    const int gems = user->getDiamond();
    model->battleLayer->gameWin();
    GameOver* over = panel(true);
    ASSERT_NE(over->getFinalLayer(), nullptr);
    EXPECT_EQ(over->getBoard(), nullptr);
    // After 2 s the final panel shows the free-stones button. The first press credits kFreeStones
    // and hides the button. The second press shares again but credits nothing more.
    play(2.0);
    KSNode* freeStones = button(over, GameOver::kFinalShare);
    ASSERT_NE(freeStones, nullptr);
    EXPECT_TRUE(freeStones->isVisible());
    press(freeStones);
    EXPECT_FALSE(freeStones->isVisible());
    press(freeStones);
    EXPECT_EQ(user->getDiamond(), gems + GameOver::kFreeStones);
    EXPECT_EQ(services.count("share 4"), 2);
    restartStore();
    // After a reload, the hidden button stays saved, and the final level's key has both of its low
    // bits set.
    EXPECT_TRUE(KSUserDefault::sharedUserDefault()->getBoolForKey("hideFreeStone", false));
    EXPECT_EQ(KSUserDefault::sharedUserDefault()->getIntegerForKey("LD65H", 0) & 3, 3);

    press(button(over, GameOver::kHome));
    frame();
    EXPECT_EQ(hubTarget(), SceneBuilders::kLevelSelection);
}

} // namespace
