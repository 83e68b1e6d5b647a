/*
 * Checks DataModel on its own. resetForLevel copies a level's missions and closes those the save
 * marks done. It also sets the starting gold, hit points and gem pacing from the random source,
 * and it refuses levels outside its table. Further tests cover gem drops, sound and music routing,
 * the effect engine recycle, the lost-star flag, the tower build modes, mission counting, settling
 * at the end of a battle and the speed table. Levels come from useLevel with levelWith, and the
 * fake random source hands out random.values in order.
 */
#include "BattleFixture.h"

#include "battle/GameOver.h"
#include "battle/Tower.h"
#include "defs/ObjectConfig.h"
#include "defs/TowerDefine.h"
#include "model/TimeActionData.h"
#include "model/TowerActionData.h"

using namespace kestrel;

namespace {

using DataModelTest = BattleTest;

// Wraps the missions into the array form that makeLevel takes.
KSArray* missions(std::initializer_list<ActionData*> list) { return BattleTest::entries<ActionData>(list); }

// Builds a level of the given theme with one monster list and the given missions, or no mission
// list when given null.
MapLevel* levelWith(int theme, KSArray* missionList)
{
    return BattleTest::makeLevel(theme, 1, BattleTest::entries({new MonsterList(1, 18, 1, 1.0f)}), false, 0,
                                 missionList);
}

ActionData* missionAt(DataModel* model, uint32_t index)
{
    return static_cast<ActionData*>(model->battleMissions->objectAtIndex(index));
}

TEST_F(DataModelTest, ResetCopiesTheMissionsAndClosesThoseDoneInTheSave)
{
    // Missions 1 and 3 of level 1 are saved as done, so after the reset the first and third are
    // succeeded and the second is still open.
    model->usersData->setMissionDone(1, 1, 0);
    model->usersData->setMissionDone(1, 3, 0);
    model->setCurrentLevel(1);
    ASSERT_TRUE(model->resetForLevel());
    ASSERT_NE(model->battleMissions, nullptr);
    ASSERT_EQ(model->battleMissions->count(), 3u);
    EXPECT_TRUE(missionAt(model, 0)->isSucceeded());
    EXPECT_FALSE(missionAt(model, 1)->isFinished());
    EXPECT_TRUE(missionAt(model, 2)->isSucceeded());
    // The battle list holds copies: its first entry is a different object, and the record's own
    // mission stays open.
    EXPECT_NE(model->battleMissions->objectAtIndex(0), model->levelRecord->missions->objectAtIndex(0));
    EXPECT_FALSE(static_cast<ActionData*>(model->levelRecord->missions->objectAtIndex(0))->isFinished());

    EXPECT_EQ(model->theme, 1);
    // The starting state is 400 gold, 10 hit points and 30 hit point factors, with -1 for every
    // creep index asked, in range or not.
    EXPECT_EQ(model->getMoney(), 400);
    EXPECT_EQ(model->getSmallKills(), 0);
    EXPECT_EQ(model->parvelHp, 10);
    EXPECT_EQ(model->hpFactors->count(), 30u);
    EXPECT_EQ(model->getCreepIndex(0), -1);
    EXPECT_EQ(model->getCreepIndex(29), -1);
    EXPECT_EQ(model->getCreepIndex(30), -1);
    EXPECT_EQ(model->getCreepIndex(-1), -1);
    EXPECT_EQ(model->usersData->getLastPlayedLevel(), 1);

    model->clearLevel();
    EXPECT_EQ(model->battleMissions, nullptr);
    EXPECT_EQ(model->creepPool, nullptr);
    EXPECT_EQ(model->levelRecord, nullptr);
}

TEST_F(DataModelTest, LevelWithoutMissionsIgnoresEveryMissionEvent)
{
    useLevel(4, levelWith(1, nullptr));
    model->setCurrentLevel(4);
    ASSERT_NE(buildBattle(), nullptr);
    EXPECT_EQ(model->battleMissions, nullptr);
    const KSString name("S3Ob1");
    // Kill, tower and other mission events must raise no event when there is no mission list.
    model->updateMissions(49, 18, 14, &name);
    model->updateTowerMissions(49, 0);
    model->updateMissions(2, 2, 0, nullptr);
    EXPECT_TRUE(events.empty());
}

TEST_F(DataModelTest, LevelsOutsideTheTableRefuseTheBattle)
{
    // Level 65 is accepted below, while 0 and 66 are refused.
    for (int level : {0, 66, -1, 100}) {
        model->setCurrentLevel(level);
        EXPECT_FALSE(model->resetForLevel()) << level;
        EXPECT_EQ(model->levelRecord, nullptr);
        EXPECT_EQ(buildBattle(), nullptr) << level;
        // Late calls find no battle and change nothing.
        EXPECT_FALSE(model->spawnCreep());
        model->checkWaveEnd();
        model->removeGoods(nullptr);
        EXPECT_FALSE(model->spawnChildCreeps());
        EXPECT_FALSE(model->levelOver);
    }
    model->setCurrentLevel(65);
    EXPECT_TRUE(model->resetForLevel());
}

TEST_F(DataModelTest, GemPacingByThemeFromTheRandomSource)
{
    struct Row {
        int theme;
        uint32_t gemDraw;
        uint32_t killDraw;
        int gems;
        int kills;
    };
    // Kills to the next gem are 10 plus the kill draw, so 19 gives 29. Gems are 5 plus the draw
    // for themes 1 and 2, 10 plus it for theme 3 and 15 plus it for theme 6, so 15 gives 30.
    const Row rows[] = {{1, 0, 0, 5, 10},   {1, 5, 19, 10, 29}, {2, 10, 3, 15, 13},
                        {3, 0, 0, 10, 10},  {3, 15, 0, 25, 10}, {6, 15, 0, 30, 10}};
    for (const Row& row : rows) {
        useLevel(5, levelWith(row.theme, nullptr));
        model->setCurrentLevel(5);
        // The leading 0 feeds a draw the reset makes before the gem and kill draws.
        random.values = {0, row.gemDraw, row.killDraw};
        ASSERT_TRUE(model->resetForLevel());
        EXPECT_EQ(model->gemsToDrop, row.gems) << row.theme;
        EXPECT_EQ(model->killsToNextGem, row.kills) << row.theme;
    }
    // A theme outside 1-6 drops no gems; the kill countdown is still drawn.
    useLevel(5, levelWith(7, nullptr));
    // Theme 7 makes no gem draw, so the 4 goes to the kill countdown: 10 + 4 = 14.
    random.values = {0, 4};
    ASSERT_TRUE(model->resetForLevel());
    EXPECT_EQ(model->gemsToDrop, 0);
    EXPECT_EQ(model->killsToNextGem, 14);
}

TEST_F(DataModelTest, GemDropGivesTheRestWhenFewAreLeft)
{
    model->setCurrentLevel(1);
    ASSERT_NE(buildBattle(), nullptr);
    const int before = model->usersData->getDiamond();
    // With 3 gems left and 2 kills to go, the first kill only counts down. The second drops all 3
    // and draws the next gap, 10 + 7 = 17.
    model->gemsToDrop = 3;
    model->killsToNextGem = 2;
    model->countDownGemDrop(KSPoint(0, 0));
    EXPECT_EQ(model->gemsDropped, 0);
    random.values = {7};
    model->countDownGemDrop(KSPoint(0, 0));
    EXPECT_EQ(model->gemsDropped, 3);
    EXPECT_EQ(model->gemsToDrop, 0);
    EXPECT_EQ(model->killsToNextGem, 17);
    EXPECT_EQ(model->usersData->getDiamond(), before + 3);
    EXPECT_EQ(count("gems 3"), 1);
    // With nothing left to drop, reaching the count drops no gem.
    model->killsToNextGem = 1;
    model->countDownGemDrop(KSPoint(0, 0));
    EXPECT_EQ(model->gemsDropped, 3);

    // More than five left: 2 plus a draw of 0..3.
    model->gemsToDrop = 12;
    model->killsToNextGem = 1;
    random.values = {3, 0};
    model->countDownGemDrop(KSPoint(0, 0));
    EXPECT_EQ(model->gemsToDrop, 7);
    EXPECT_EQ(model->gemsDropped, 8);
}

TEST_F(DataModelTest, FigureWithBonusHitPointsAndKeptTextures)
{
    // This figure raises the hit points from the default 10 to 12.
    model->usersData->setCurParvelFigure(1687, false);
    model->setCurrentLevel(3);
    ASSERT_TRUE(model->resetForLevel());
    EXPECT_EQ(model->parvelHp, 12);
    EXPECT_FALSE(model->keepTextures);
    // Choosing level 3 again sets keepTextures, and choosing level 4 leaves it false.
    model->setCurrentLevel(3);
    EXPECT_TRUE(model->keepTextures);
    model->keepTextures = false;
    model->setCurrentLevel(4);
    EXPECT_FALSE(model->keepTextures);
}

TEST_F(DataModelTest, SoundsByTableIndexMonsterKindAndTheme)
{
    model->setCurrentLevel(1);
    ASSERT_TRUE(model->resetForLevel());
    // The draws pick the monster sound variants. Effect indexes kSoundCount and -1 play nothing,
    // and the bomb plays sound 26.
    random.values = {0, 2, 1};
    model->playMonsterSound(18);
    model->playMonsterSound(31);
    model->playMonsterSound(33);
    model->playEffect(4);
    model->playEffect(ObjectConfig::kSoundCount);
    model->playEffect(-1);
    model->playBombSound();
    EXPECT_EQ(sound.log, (std::vector<std::string>{"effect Music/Monsters/Land111.mp3", "effect Music/Monsters/Fat143.mp3",
                                                    "effect Music/Monsters/Fly162.mp3", "effect Music/Items/TowerBulid.mp3",
                                                    "effect " + std::string(model->objectConfig->getSoundPath(26))}));

    sound.log.clear();
    model->theme = 3;
    // Code 1 starts the theme music on a loop unless music already plays; 3 pauses, 4 resumes, 2
    // stops and 7 logs nothing.
    model->playMusic(38, 1);
    model->playMusic(33, 1);  // music already plays
    model->playMusic(38, 3);
    model->playMusic(38, 4);
    model->playMusic(38, 2);
    model->playMusic(38, 7);
    EXPECT_EQ(sound.log, (std::vector<std::string>{"music Music/Items/BGMusic03.mp3 loop", "pause", "resume", "stop"}));

    sound.log.clear();
    // With effects and music turned off, only the stop reaches the engine.
    model->usersData->soundFX = false;
    model->usersData->bgMusic = false;
    model->playEffect(4);
    model->playMonsterSound(18);
    model->playMusic(38, 1);
    model->playMusic(38, 3);
    model->playMusic(38, 2);
    EXPECT_EQ(sound.log, (std::vector<std::string>{"stop"}));
}

TEST_F(DataModelTest, CappedEffectsRecycleTheEngineEveryTwentyFivePlays)
{
    // The model is rebuilt after the fake engine is capped, so the new model sees the cap.
    DataModel::purgeModel();
    sound.capped = true;
    model = DataModel::getModel();
    ASSERT_TRUE(model->effectsCapped);
    for (int i = 0; i < 26; ++i)
        model->playEffectFile("Music/Items/MenuSelect.mp3");
    // 26 plays plus one recycle, with the recycle logged after the 25th play.
    ASSERT_EQ(sound.log.size(), 27u);
    EXPECT_EQ(sound.log[25], "recycle");
    EXPECT_EQ(std::count(sound.log.begin(), sound.log.end(), "recycle"), 1);
}

TEST_F(DataModelTest, FirstGoldChangeOfABattleMarksTheStarOnce)
{
    model->setCurrentLevel(1);
    ASSERT_TRUE(model->resetForLevel());
    EXPECT_FALSE(model->usersData->userLoseStar);
    // The first gold change of the battle sets the flag and saves it: 400 - 100 = 300.
    model->addMoney(-100);
    EXPECT_TRUE(model->usersData->userLoseStar);
    EXPECT_EQ(model->getMoney(), 300);
    restartStore();
    model->usersData->load();
    EXPECT_TRUE(model->usersData->userLoseStar) << "saved with the first change";
    model->addMoney(14);
    EXPECT_EQ(model->getMoney(), 314);

    // A new reset clears the flag, and with life forever a gold change no longer sets it.
    ASSERT_TRUE(model->resetForLevel());
    EXPECT_FALSE(model->usersData->userLoseStar);
    model->usersData->setLifeForever();
    model->addMoney(5);
    EXPECT_FALSE(model->usersData->userLoseStar);
}

TEST_F(DataModelTest, BuildTowerModes)
{
    model->setCurrentLevel(1);
    TutorialLayer* layer = buildBattle();
    ASSERT_NE(layer, nullptr);
    const int price = static_cast<TowerDefine*>(model->getDefine(49))->getPrice(0);

    // Mode 1 places the tower for free and silently at z order 4 on the layer. Mode 2 plays the
    // build sound but does not charge, and mode 3 charges the price. The three builds give two
    // cloud events.
    Tower* placed = model->buildTower(KSPoint(100, 100), 49, 1, 1);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(model->getMoney(), 400);
    EXPECT_TRUE(sound.log.empty());
    EXPECT_EQ(placed->getZOrder(), 4);
    EXPECT_EQ(placed->getParent(), layer);
    EXPECT_GT(placed->rangeDiameter, 0u);

    model->buildTower(KSPoint(200, 100), 49, 1, 2);
    EXPECT_EQ(model->getMoney(), 400);
    EXPECT_EQ(sound.log, (std::vector<std::string>{"effect Music/Items/TowerBulid.mp3"}));
    model->buildTower(KSPoint(300, 100), 49, 1, 3);
    EXPECT_EQ(model->getMoney(), 400 - price);
    EXPECT_EQ(count("cloud 1"), 2);
    EXPECT_EQ(model->builtTowers->count(), 3u);

    // Kind 64 stands at z order 10 with tag 503 and a bottom-centre anchor. It is kept as the
    // layer's parvelTower and is not added to builtTowers.
    Tower* parvel = model->buildTower(KSPoint(500, 100), 64, 1, 1);
    ASSERT_NE(parvel, nullptr);
    EXPECT_EQ(parvel->getZOrder(), 10);
    EXPECT_EQ(parvel->getTag(), 503);
    EXPECT_FLOAT_EQ(parvel->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(parvel->getAnchorPoint().y, 0.0f);
    EXPECT_EQ(layer->parvelTower, parvel);
    EXPECT_EQ(model->builtTowers->count(), 3u);

    // Kind 17 and level 9 are refused and cost nothing.
    EXPECT_EQ(model->buildTower(KSPoint(0, 0), 17, 1, 3), nullptr);
    EXPECT_EQ(model->buildTower(KSPoint(0, 0), 49, 9, 3), nullptr);
    EXPECT_EQ(model->getMoney(), 400 - price);
}

TEST_F(DataModelTest, MissionsCountTheirEventsAndCloseOnce)
{
    useLevel(6, levelWith(1, missions({new TowerActionData(1, 1, 5, 49, 1, 2, 0),
                                       new TowerActionData(1, 1, 5, TowerActionData::kAnyTowerKind, 2, 3, 0),
                                       new TimeActionData(1, 1, 5, 6000.0f, 4, 1, ",S3Ob1,")})));
    model->setCurrentLevel(6);
    ASSERT_NE(buildBattle(), nullptr);
    const KSString none;
    const KSString near("S3Ob10");
    const KSString listed("S3Ob1");

    // These three calls leave progress at 0, since kind 50 does not count for a kind-49 mission.
    // Two more kind-49 calls bring it to 2, and the -1 call after that leaves it at 2.
    model->updateTowerMissions(49, 0);
    model->updateTowerMissions(49, -1);
    model->updateTowerMissions(50, 0);
    EXPECT_EQ(missionAt(model, 0)->getProgress(), 0);
    model->updateTowerMissions(49, 0);
    model->updateTowerMissions(49, 0);
    model->updateTowerMissions(49, -1);
    EXPECT_EQ(missionAt(model, 0)->getProgress(), 2) << "a reached positive target fails at once";

    model->updateMissions(50, 18, 14, &none);
    model->updateMissions(61, 46, 999, &none);
    model->updateMissions(49, 5, 70, &none);  // an obstacle is no kill
    model->updateMissions(49, 19, 14, &none);
    model->updateMissions(2, 5, 70, &near);
    model->updateMissions(2, 5, 70, &listed);
    model->updateMissions(2, 5, 70, &listed);
    EXPECT_EQ(events, (std::vector<std::string>{"mark 1 3", "mark 2 2", "mark 3 2"}));
}

TEST_F(DataModelTest, TimedMissionsFailOnceTheirLimitHasPassed)
{
    useLevel(6, levelWith(1, missions({new TowerActionData(1, 1, 5, TowerActionData::kAnyTowerKind, 1, -2, 0),
                                       new TimeActionData(1, 1, 5, 10.0f, 3, 1, "tbottle"),
                                       new TimeActionData(1, 1, 5, 6000.0f, 5, 100, nullptr)})));
    model->setCurrentLevel(6);
    ASSERT_NE(buildBattle(), nullptr);
    const KSString none;
    model->updateTowerMissions(50, 0);
    model->updateTowerMissions(50, 3);
    model->updateTowerMissions(53, 3);
    model->updateMissions(49, 18, 60, &none);
    // 11 s passes the 10 s limit of the second mission.
    model->elapsed = 11.0f;
    model->updateMissions(49, 19, 50, &none);
    EXPECT_EQ(events, (std::vector<std::string>{"mark 1 2", "mark 2 3", "mark 3 2"}));
    // The third mission sums the values passed: 60 + 50 = 110.
    EXPECT_EQ(missionAt(model, 2)->getProgress(), 110);

    // The exact limit still succeeds.
    useLevel(7, levelWith(1, missions({new TimeActionData(1, 1, 5, 10.0f, 3, 1, "")})));
    model->setCurrentLevel(7);
    ASSERT_TRUE(model->resetForLevel());
    model->elapsed = 10.0f;
    const KSString key("tball");
    model->updateMissions(53, 53, 0, &key);
    EXPECT_TRUE(missionAt(model, 0)->isSucceeded());
}

TEST_F(DataModelTest, WinSettlesNewSuccessesAndOpenPositiveMissions)
{
    auto* succeeded = new TowerActionData(1, 1, 7, 49, 2, 1, 0);
    // This mission is already succeeded before settling, and its reward of 7 is paid when the
    // missions settle.
    succeeded->addProgress(1);
    succeeded->close(true);
    useLevel(8, levelWith(1, missions({new TowerActionData(1, 1, 3, 49, 2, 5, 0), succeeded,
                                       new TowerActionData(1, 1, 11, 49, 1, 4, 0)})));
    useLevel(9, levelWith(1, missions({new TimeActionData(1, 1, 5, 6000.0f, 4, 2, ""),
                                       new TowerActionData(1, 1, 5, 49, 1, -2, 0),
                                       new TowerActionData(1, 1, 5, 49, 2, 1, 0)})));
    UsersData* user = model->usersData;
    // Mission 1 of level 8 is saved as done, so it settles with no stamp or reward. Mission 2 pays
    // 7 and the still-open mission 3 pays 11, so gems rise by 18.
    user->setMissionDone(8, 1, 0);
    const int gems = user->getDiamond();

    model->setCurrentLevel(8);
    ASSERT_TRUE(model->resetForLevel());
    GameOver::MissionEntry entries[3];
    GameOver::settleMissions(entries);
    EXPECT_EQ(user->getDiamond(), gems + 7 + 11);
    EXPECT_TRUE(entries[0].done && !entries[0].stamp && entries[0].reward == 0);
    EXPECT_TRUE(entries[1].stamp && entries[1].reward == 7);
    EXPECT_TRUE(user->isMissionDone(8, 2));
    EXPECT_TRUE(user->isMissionDone(8, 3));

    model->setCurrentLevel(9);
    ASSERT_TRUE(model->resetForLevel());
    // With the third mission closed as failed, level 9 is expected to gain no mission bits.
    missionAt(model, 2)->close(false);
    GameOver::settleMissions(entries);
    EXPECT_EQ(user->getMissionBits(9), 0);

    // A loss settles nothing.
    useLevel(10, levelWith(1, missions({new TowerActionData(1, 1, 5, 49, 1, 4, 0)})));
    model->setCurrentLevel(10);
    ASSERT_TRUE(model->resetForLevel());
    // showLose given null is expected to settle no missions and to set battleResult to 1.
    GameOver::showLose(nullptr);
    EXPECT_EQ(user->getMissionBits(10), 0);
    EXPECT_EQ(model->battleResult, 1);
}

TEST_F(DataModelTest, SpeedClassesInTableOrder)
{
    // The caller releases the returned array, and the values are expected in table order.
    KSArray* speeds = model->getSpeedTypes();
    std::vector<float> values;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(speeds, item)
    values.push_back(static_cast<KSNumber*>(item)->m_fValue);
    speeds->release();
    EXPECT_EQ(values, (std::vector<float>{120, 180, 100, 200, 160, 60, 10}));
}

} // namespace
