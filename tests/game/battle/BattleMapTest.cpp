/*
 * Checks how a battle map is read. ObstacleStems splits prop lists and maps stems to kinds. A
 * parameterised test writes a MapFixture into the resource folder and checks path points,
 * obstacles, build sites, random tower spots and preset towers under two side margins. Further
 * tests cover loop detection, maps that refuse the battle, the mode taken from the style property,
 * the opening popups, a battle that ends only once and the cleanup on leaving. Each test writes
 * its map before setCurrentLevel and buildBattle, and loops clean the scene and level between
 * rows.
 */
#include "BattleFixture.h"

#include "battle/ObstacleStems.h"
#include "battle/RandomTowerType.h"
#include "battle/Tower.h"
#include "defs/TowerDefine.h"

using namespace kestrel;

namespace {

// These read the point or rect kept in the KSNumber at index i; the caller must know which of the
// two the list holds.
KSPoint pointAt(KSArray* list, uint32_t i) { return static_cast<KSNumber*>(list->objectAtIndex(i))->m_point; }
KSRect rectAt(KSArray* list, uint32_t i) { return static_cast<KSNumber*>(list->objectAtIndex(i))->m_rect; }

void expectPoint(const KSPoint& point, float x, float y)
{
    EXPECT_FLOAT_EQ(point.x, x);
    EXPECT_FLOAT_EQ(point.y, y);
}

void expectRect(const KSRect& rect, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(rect.origin.x, x);
    EXPECT_FLOAT_EQ(rect.origin.y, y);
    EXPECT_FLOAT_EQ(rect.size.width, width);
    EXPECT_FLOAT_EQ(rect.size.height, height);
}

TEST(ObstacleStems, PropListSplitsIntoStems)
{
    using Stems = std::vector<std::string>;
    EXPECT_EQ(ObstacleStems::split("S1,L2"), (Stems{"S1", "L2"}));
    // A trailing comma keeps an empty last stem, yet an empty string still gives one empty stem.
    EXPECT_EQ(ObstacleStems::split("S1,L2,"), (Stems{"S1", "L2", ""}));
    EXPECT_EQ(ObstacleStems::split(""), (Stems{""}));
    // Leading empty stems are dropped, and a null list reads like an empty one.
    EXPECT_EQ(ObstacleStems::split(",,B1"), (Stems{"B1"}));
    EXPECT_EQ(ObstacleStems::split(nullptr), (Stems{""}));
}

TEST(ObstacleStems, KindByStem)
{
    // SC2 and BC1 do not fall back to the S and B kinds, and an unknown or empty stem gets 5, the
    // same as S.
    const std::vector<std::pair<const char*, int>> table = {{"DBS1", 10}, {"SC2", 8}, {"BC1", 9}, {"S", 5},
                                                            {"L", 6},     {"B", 7},   {"X", 5},   {"", 5}};
    for (const auto& [stem, kind] : table)
        EXPECT_EQ(ObstacleStems::kindOf(stem), kind) << stem;
}

// The map read in the 960 design (margin 0) and the 1136 design (margin 88).
class BattleMapTest : public BattleTest, public ::testing::WithParamInterface<float> {};

TEST_P(BattleMapTest, PathsSitesObstaclesAndPresetTowersFollowTheMapFormulas)
{
    const float m = GetParam();
    // Set on the shared adapter before the map is read, so every x read below moves by m.
    CPlatfromSizeAdapter::sharedAdapter()->sideMargin.width = m;
    // S1Ob4, like PT6, follows a gap (there is no S1Ob3) and is expected not to be read; the RT
    // texts on S1Ob1 and Obj1 add the two random tower spots.
    MapFixture()
        .property("prop", "S1,L1")
        .path("PT", {{0, 175}, {350, 175}, {350, 385}, {700, 385}})
        .object("PT6", 800, 385) // after a gap: not read
        .object("S1Ob1", 140, 0, 70, 70, {{"type", "3"}, {"flipx", "1"}, {"AT", "1"}, {"RT", "01,"}})
        .object("S1Ob2", 280, 70, 70, 70)
        .object("S1Ob4", 420, 70, 70, 70)
        .object("L1Ob1", 420, 0, 70, 140, {{"type", "-2"}, {"flipy", "1"}})
        .object("Obj1", 70, 140, 70, 70, {{"RT", "02,05,"}})
        .object("Obj2", 140, 140, 140, 70)
        .object("1T1", 560, 140, 70, 70, {{"type", "2"}, {"new", "true"}})
        .object("3T1", 630, 140, 70, 70, {{"type", "9"}, {"new", "true"}})
        .object("15T1", 700, 140, 70, 70)
        .write(resourceFile(MapFixture::fileOf(1)));
    model->setCurrentLevel(1);
    TutorialLayer* layer = buildBattle();
    ASSERT_NE(layer, nullptr);
    layer->loadPresetTowers();

    EXPECT_EQ(model->tileSize.width, 70.0f);
    EXPECT_EQ(layer->mapSize.width, 13.0f);
    // Points: (x + 35 + 25 + margin, y - 4 + 70).
    ASSERT_EQ(model->pathPoints1->count(), 4u);
    expectPoint(pointAt(model->pathPoints1, 0), 60 + m, 241);
    expectPoint(pointAt(model->pathPoints1, 3), 760 + m, 451);
    // With no 2PT path the second list is empty, and the last point differs from the first, so the
    // path does not loop.
    EXPECT_EQ(model->pathPoints2->count(), 0u);
    EXPECT_FALSE(model->loopPath);
    EXPECT_GT(model->creepSpeeds1->count(), 0u);
    EXPECT_EQ(model->creepSpeeds1->count(), model->creepSpeeds2->count());

    // The three are S1Ob1, S1Ob2 and L1Ob1.
    ASSERT_EQ(model->obstacles->count(), 3u);
    auto* rock = static_cast<Goods*>(model->obstacles->objectAtIndex(0));
    // Obstacles sit at the rect centre plus (25 + m, 70): (140, 0, 70, 70) gives (200 + m, 105),
    // and L1Ob1's (420, 0, 70, 140) gives (480 + m, 140).
    expectPoint(rock->getPosition(), 200 + m, 105);
    // Stem S gives kind 5 and stem L gives kind 6, as in KindByStem; the rock keeps its type 3,
    // its flip and its AT flag.
    EXPECT_EQ(rock->getKind(), 5);
    EXPECT_STREQ(rock->name.getCString(), "S1Ob1");
    EXPECT_EQ(rock->type, 3);
    EXPECT_TRUE(rock->isFlipX());
    EXPECT_TRUE(rock->addTime);
    EXPECT_EQ(rock->getParent(), layer);
    auto* log = static_cast<Goods*>(model->obstacles->objectAtIndex(2));
    EXPECT_EQ(log->getKind(), 6);
    expectPoint(log->getPosition(), 480 + m, 140);
    EXPECT_TRUE(log->isFlipY());
    EXPECT_FALSE(log->addTime);

    ASSERT_EQ(model->buildSites->count(), 2u);
    // Build sites come from the ObjN entries, with the origin moved by (25 + m, 70) and the size
    // kept: (70, 140) gives (95 + m, 210).
    expectRect(rectAt(model->buildSites, 0), 95 + m, 210, 70, 70);
    expectRect(rectAt(model->buildSites, 1), 165 + m, 210, 140, 70);
    ASSERT_NE(model->randomTowerSites, nullptr);
    ASSERT_EQ(model->randomTowerSites->count(), 2u);
    // The first spot comes from the RT on S1Ob1, with (140, 0) moved to (165 + m, 70), and it
    // keeps its RT text as written.
    auto* spot = static_cast<RandomTowerType*>(model->randomTowerSites->objectAtIndex(0));
    expectRect(spot->rect, 165 + m, 70, 70, 70);
    EXPECT_STREQ(spot->text.getCString(), "01,");

    // Kind 63 and up stand on no map; the first "new" tower wins; levels clamp.
    ASSERT_EQ(model->builtTowers->count(), 2u);
    // nT1 gives kind 48 + n in these checks: 1T1 is 49 and 3T1 is 51, so 15T1 would be 63 and is
    // not placed.
    auto* first = static_cast<Tower*>(model->builtTowers->objectAtIndex(0));
    auto* third = static_cast<Tower*>(model->builtTowers->objectAtIndex(1));
    EXPECT_EQ(first->getKind(), 49);
    // Type 2 becomes level 2; 1T1 at (560, 140, 70, 70) stands at its centre plus (25 + m, 70),
    // which is (620 + m, 245).
    EXPECT_EQ(first->level, 2);
    expectPoint(first->getPosition(), 620 + m, 245);
    EXPECT_EQ(third->getKind(), 51);
    // Type 9 is clamped to the number of levels its define has.
    EXPECT_EQ(third->level, third->define->levels);
    // Both 1T1 and 3T1 are marked new; the notice holds 1, from the first of them.
    EXPECT_EQ(model->newTowerNotice, 1);
}

INSTANTIATE_TEST_SUITE_P(Designs, BattleMapTest, ::testing::Values(0.0f, 88.0f));

using BattleMapRulesTest = BattleTest;

TEST_F(BattleMapRulesTest, PathLoopsOnlyWhenItsEndIsItsStart)
{
    struct Case {
        int lastX;
        bool loops;
    };
    // A last x of 0 returns to the start (0, 0) and loops; a last x of 1 does not.
    for (const Case& c : {Case{0, true}, Case{1, false}}) {
        MapFixture()
            .property("prop", "")
            .path("PT", {{0, 0}, {210, 0}, {210, 210}, {c.lastX, 0}})
            .write(resourceFile(MapFixture::fileOf(1)));
        model->setCurrentLevel(1);
        ASSERT_NE(buildBattle(), nullptr);
        EXPECT_EQ(model->loopPath, c.loops);
        // A looping path gains a fifth point equal to the second one.
        ASSERT_EQ(model->pathPoints1->count(), c.loops ? 5u : 4u);
        if (c.loops) {
            EXPECT_TRUE(pointAt(model->pathPoints1, 4).equals(pointAt(model->pathPoints1, 1)));
        }
        // Cleans the scene and the level so the next row builds from nothing.
        scene->cleanup();
        model->clearLevel();
    }
}

TEST_F(BattleMapRulesTest, UnplayableMapsRefuseTheBattleWithoutBattleState)
{
    model->setCurrentLevel(4);
    EXPECT_EQ(TutorialLayer::scene(), nullptr) << "no map file";
    // A refused level leaves no level record and no path list behind.
    EXPECT_EQ(model->levelRecord, nullptr);
    EXPECT_EQ(model->pathPoints1, nullptr);

    const std::string file = resourceFile(MapFixture::fileOf(4));
    // The refused maps are a one-point path, a two-point path, and a three-point PT beside a
    // two-point 2PT.
    const std::vector<MapFixture> maps = {
        MapFixture().property("prop", "").path("PT", {{0, 0}}),
        MapFixture().property("prop", "").path("PT", {{0, 0}, {70, 0}}),
        MapFixture().property("prop", "").path("PT", {{0, 0}, {70, 0}, {140, 0}}).path("2PT", {{0, 70}, {70, 70}}),
    };
    for (const MapFixture& map : maps) {
        map.write(file);
        EXPECT_EQ(TutorialLayer::scene(), nullptr);
        EXPECT_EQ(model->levelRecord, nullptr);
    }
    // A map cut off inside its first tag.
    writeFile(file, "<map version=\"1.0\" width=\"13\"");
    EXPECT_EQ(TutorialLayer::scene(), nullptr) << "damaged map";
}

TEST_F(BattleMapRulesTest, ModeFromStyleAndTheBattleItOpens)
{
    struct Case {
        const char* style;
        bool propUnlocked;
        bool levelPlayed;
        int mode;
        const char* opening;
    };
    // Style 7 gives mode 7 and the prop popup only while item 1 is locked, and opening it unlocks
    // the item. Style 2 gives the tour popup only while level 2 is not opened. Every other row
    // gives mode 0 and the countdown.
    const std::vector<Case> table = {
        {nullptr, false, false, 0, "countdown"}, {"7", false, false, 7, "prop popup 1"},
        {"7", true, false, 0, "countdown"},      {"2", false, true, 0, "countdown"},
        {"2", false, false, 2, "tour popup"},
    };
    for (const Case& c : table) {
        MapFixture map;
        map.property("prop", "").path("PT", {{0, 0}, {70, 0}, {140, 0}});
        if (c.style)
            map.property("style", c.style);
        map.write(resourceFile(MapFixture::fileOf(1)));
        // Resets the saved levels so that unlocks and opened levels from an earlier row do not
        // carry over.
        model->usersData->resetLevels();
        if (c.propUnlocked)
            model->usersData->unlockItem(1);
        if (c.levelPlayed)
            model->usersData->setOpenedLevel(2, false);
        model->setCurrentLevel(1);
        // Cleared so that only this row's opening is compared.
        events.clear();
        TutorialLayer* layer = buildBattle();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(model->mapStyle, c.mode) << (c.style ? c.style : "none");
        layer->openBattle();
        EXPECT_EQ(events, std::vector<std::string>{c.opening}) << (c.style ? c.style : "none");
        if (c.mode == 7) {
            EXPECT_TRUE(model->usersData->isItemUnlocked(1));
        }
        scene->cleanup();
        model->clearLevel();
    }
}

TEST_F(BattleMapRulesTest, NewTowerPopupOnlyOnTheFirstTryAndTutorialLeftToTheHud)
{
    // Style 1 with a new tower prefixed 2, so the notice becomes 2.
    MapFixture()
        .property("prop", "")
        .property("style", "1")
        .path("PT", {{0, 0}, {70, 0}, {140, 0}})
        .object("2T1", 280, 140, 70, 70, {{"type", "1"}, {"new", "true"}})
        .write(resourceFile(MapFixture::fileOf(1)));
    model->setCurrentLevel(1);
    TutorialLayer* layer = buildBattle();
    ASSERT_NE(layer, nullptr);
    layer->loadPresetTowers();
    EXPECT_EQ(model->mapStyle, 1);
    ASSERT_EQ(model->newTowerNotice, 2);
    // The first opening shows the tower popup; the second, as a restart with the HUD's tutorial
    // flag set, adds no event.
    layer->openBattle();
    model->restartFlag = true;
    static_cast<RecordingHud*>(layer->hud)->tutorial = true;
    layer->openBattle();
    EXPECT_EQ(events, (std::vector<std::string>{"tower popup"}));
}

TEST_F(BattleMapRulesTest, BattleEndsOnceWithTimersStoppedAndOnePanel)
{
    model->setCurrentLevel(1);
    TutorialLayer* layer = buildBattle();
    ASSERT_NE(layer, nullptr);
    director->runWithScene(scene);
    frame();
    // Doubled so the check below shows that ending the battle resets it to 1.
    director->getScheduler()->m_fTimeScale = 2.0f;
    // A second win and a later loss are expected to change nothing after the first win.
    layer->gameWin();
    layer->gameWin();
    layer->gameLose();
    EXPECT_EQ(layer->gameOverState, TutorialLayer::kWon);
    EXPECT_EQ(model->battleResult, 2) << "the data model counts a win as 2";
    EXPECT_EQ(director->getScheduler()->m_bPauseTimers, 1);
    EXPECT_EQ(director->getScheduler()->m_fTimeScale, 1.0f);
    EXPECT_FALSE(layer->hud->isTouchEnabled());
    // Children tagged 1000 or more count as panels; exactly one is expected, and it is tagged
    // 1000.
    int panels = 0;
    KSObject* child = nullptr;
    KS_ARRAY_FOREACH(scene->getChildren(), child)
    panels += static_cast<KSNode*>(child)->getTag() >= 1000 ? 1 : 0;
    EXPECT_EQ(panels, 1);
    EXPECT_NE(scene->getChildByTag(1000), nullptr);
}

TEST_F(BattleMapRulesTest, LeavingTheBattleForgetsItAndSavesTheLevel)
{
    useLevel(3, makeLevel(1, 1, entries({new MonsterList(1, 18, 1, 1.0f)})));
    model->setCurrentLevel(3);
    TutorialLayer* layer = buildBattle();
    ASSERT_NE(layer, nullptr);
    // Retained so the layer outlives its scene for the checks below; it is released at the end.
    layer->retain();
    director->runWithScene(scene);
    frame();
    director->replaceScene(KSScene::create());
    // The old scene is replaced, so the fixture's pointer to it is dropped.
    scene = nullptr;
    frame();
    frame();
    EXPECT_EQ(model->battleLayer, nullptr);
    EXPECT_EQ(model->effectLayer, nullptr);
    EXPECT_EQ(model->obstacles, nullptr);
    EXPECT_EQ(model->pathPoints1, nullptr);
    EXPECT_EQ(layer->hud, nullptr);
    EXPECT_EQ(layer->background, nullptr);
    EXPECT_EQ(layer->batchNodes, nullptr);
    EXPECT_TRUE(!layer->getChildren() || layer->getChildren()->count() == 0);
    // Leaving records level 3 as the last played level.
    EXPECT_EQ(model->usersData->getLastPlayedLevel(), 3);
    layer->release();
}

} // namespace
