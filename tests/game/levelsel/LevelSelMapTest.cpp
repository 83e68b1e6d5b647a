/*
 * Checks the level-selection map on its own: cup-driven level opening, the first scroll, drag
 * limits and edge ads, stage taps, the route reveal after a win, and clouds. Each test sets the
 * saved user state through the fixture, builds the screen with enter(), then drives it with
 * design-point touches and frames. Results are read from the screen's getters, from the hooks and
 * bridge that record what it asked for, and, after a store restart and model purge, from what
 * reached the saved files.
 */
#include "LevelSelFixture.h"

#include "levels/MapConfig.h"
#include "levelsel/LevelInfoDlg.h"
#include "levelsel/RundelDlg.h"
#include "model/MapLevel.h"

#include "nodes/KSLayer.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteBatchNode.h"
#include "sprites/KSSpriteFrame.h"

#include <cmath>

namespace {

using kestrel::KSPoint;

// Every test starts the director at the fixture's default 960x640 before touching the model.
class LevelSelMapTest : public LevelSelTest {
protected:
    void SetUp() override
    {
        LevelSelTest::SetUp();
        startDirector();
    }

    // Map points are in map coordinates; onScreen adds the horizontal scroll and leaves y as is,
    // since the map only scrolls sideways. Example: offset -480 and map x 1200 give screen x 720.
    KSPoint mapPoint(int level) const { return model->mapConfig->level(level)->mapPoint; }
    // A level's stage point on the screen for the current scroll.
    KSPoint onScreen(LevelSel* screen, int level) const
    {
        return KSPoint(mapPoint(level).x + screen->getMapOffsetX(), mapPoint(level).y);
    }
    // Returns the first child of the screen that is a level info dialog, or null when none is
    // open.
    LevelInfoDlg* infoDialog(LevelSel* screen) const
    {
        kestrel::KSArray* children = screen->getChildren();
        for (uint32_t i = 0; children && i < children->count(); ++i)
            if (auto* dialog = dynamic_cast<LevelInfoDlg*>(static_cast<kestrel::KSNode*>(children->objectAtIndex(i))))
                return dialog;
        return nullptr;
    }
};

TEST_F(LevelSelMapTest, CupsBeyondTheOpenedLevelRaiseItAndAStakedStarIsSpent)
{
    // Cups on levels 1 to 12 while only level 5 is open: entering must raise the opened level to
    // 12.
    giveCups(1, 12, 3);
    user->setOpenedLevel(5, false);
    // A star staked on a battle is expected to be spent on entry, leaving 4, with the flag
    // cleared.
    user->userLoseStar = true;
    user->save();
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(user->getOpenedLevel(), 12);
    EXPECT_EQ(user->getLifeStars(), 4);
    EXPECT_FALSE(user->userLoseStar);
    // A stage point per level, each with its picture by cup.
    for (int level = 1; level <= model->mapConfig->levelCount(); ++level)
        EXPECT_NE(screen->getMapBatch()->getChildByTag(LevelSel::kStageTagBase + level), nullptr) << level;

    // A new store and model re-read the saved files, so these checks prove the changes were saved,
    // not just held in memory.
    restartStore();
    DataModel::purgeModel();
    UsersData* reloaded = DataModel::getModel()->usersData;
    EXPECT_GE(reloaded->getOpenedLevel(), 12);
    EXPECT_EQ(reloaded->getLifeStars(), 4);
    EXPECT_FALSE(reloaded->userLoseStar);
}

TEST_F(LevelSelMapTest, InitialScrollCentresTheLastPlayedLevel)
{
    const struct {
        int lastPlayed;
        int shownLevel;
    } cases[] = {{0, 1}, {70, 65}, {30, 30}, {7, 7}};
    for (const auto& c : cases) {
        user->setLastPlayedLevel(c.lastPlayed, false);
        LevelSel* screen = enter();
        ASSERT_NE(screen, nullptr);
        // The offset centres the level on the 960-wide screen and is capped at 0 so the map never
        // shows past its left end. Example: a level at x 300 gives 180, capped to 0.
        int expected = static_cast<int>(480 - mapPoint(c.shownLevel).x);
        expected = expected > 0 ? 0 : expected;
        EXPECT_EQ(screen->getMapOffsetX(), expected) << "last played " << c.lastPlayed;
        EXPECT_EQ(screen->getMapLayer()->getPosition().x, expected);
    }
}

TEST_F(LevelSelMapTest, DraggingStopsAtBothEndsAndAsksEachEdgeAdOncePerDirection)
{
    openLevels(65);
    user->setLastPlayedLevel(1, false);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->getMapOffsetX(), 0);
    // At offset 0 two rightward drags must not move the map, and together they ask the left-edge
    // ad once.
    drag(300, 300, 600);
    drag(300, 300, 600);
    EXPECT_EQ(screen->getMapOffsetX(), 0);
    EXPECT_EQ(bridge.adsAt(PlatformBridge::kAdMapLeft), 1) << "one ask while dragging the same way";
    // A leftward drag in between re-arms the ad, so the next rightward drag asks again.
    drag(600, 300, 500);
    drag(300, 300, 600);
    EXPECT_EQ(bridge.adsAt(PlatformBridge::kAdMapLeft), 2) << "dragging back re-arms it";

    // Twelve leftward drags of 600 points reach the right end; the run lets any glide settle
    // there.
    for (int i = 0; i < 12; ++i)
        drag(900, 300, 300, 4);
    run(1.2);
    EXPECT_EQ(screen->getMapOffsetX(), 960 - LevelSel::kMapWidth);
    EXPECT_FLOAT_EQ(screen->getMapLayer()->getPosition().x, 960.0f - LevelSel::kMapWidth);
    EXPECT_EQ(bridge.adsAt(PlatformBridge::kAdMapRight), 1);

    // A fast release near the end glides but never past it.
    press(400, 300);
    move(300, 300);
    release(300, 300);
    run(1.2);
    EXPECT_FLOAT_EQ(screen->getMapLayer()->getPosition().x, 960.0f - LevelSel::kMapWidth);
}

TEST_F(LevelSelMapTest, AtTheRightEndEveryStageAndEmptyPointTakesTapsSafely)
{
    LevelSel* screen = enterAtRightEnd();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->getMapOffsetX(), 960 - LevelSel::kMapWidth);
    // Presses and taps all over the screen: no read past the last level.
    for (int x = 5; x < 960; x += 95)
        for (int y = 5; y < 540; y += 85) {
            tap(static_cast<float>(x), static_cast<float>(y));
            if (LevelInfoDlg* dialog = infoDialog(screen))
                dialog->removeFromParentAndCleanup(true);
            model->modalFlag = false;
        }
    const KSPoint last = onScreen(screen, 65);
    // A tap 20 points off level 65's stage still picks that level.
    tap(last.x + 20, last.y - 20);
    LevelInfoDlg* dialog = infoDialog(screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLevel(), 65);
    EXPECT_EQ(model->currentLevel, 65);
}

TEST_F(LevelSelMapTest, StageTapsGoToTheRightLevelAndDialog)
{
    struct Case {
        const char* name;
        int opened;
        int goldCups;
        bool starsLeft;
        int tapped;
        const char* expected; // "info", "lock", "lifeless" or "none"
    };
    // The theme-lock cases differ only in gold cups: 39 gives the lock at level 51, 40 opens the
    // info dialog.
    const Case cases[] = {
        {"opened level", 8, 0, true, 5, "info"},
        {"newest level", 8, 0, true, 8, "info"},
        {"closed level", 8, 0, true, 9, "none"},
        {"no star left", 8, 0, false, 5, "lifeless"},
        {"closed level, no star", 8, 0, false, 9, "none"},
        {"theme lock", 51, 39, true, 51, "lock"},
        {"theme lock, no star", 51, 39, false, 51, "lifeless"},
        {"enough gold cups", 51, 40, true, 51, "info"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Results are wiped each case so cups from an earlier case do not carry over.
        for (int level = 1; level <= 65; ++level)
            user->levelData(level)->resultBits = 0;
        giveCups(1, c.goldCups, 3);
        // Levels below the opened one without gold get a lesser cup.
        giveCups(c.goldCups + 1, c.opened - 1, 1);
        openLevels(c.opened);
        while (user->getNextLevel() < c.opened)
            user->increaseNextLevel();
        user->setLastPlayedLevel(c.tapped, false);
        // A wait time 3000 past now is the no-star-left case, which should ask the lifeless hook.
        user->gameWaitTime = c.starsLeft ? 0.0 : static_cast<double>(now() + 3000);
        hooks.entries.clear();
        model->currentLevel = 0;
        LevelSel* screen = enter();
        ASSERT_NE(screen, nullptr);
        const KSPoint at = onScreen(screen, c.tapped);
        tap(at.x, at.y);
        const std::string expected = c.expected;
        EXPECT_EQ(infoDialog(screen) != nullptr, expected == "info");
        EXPECT_EQ(screen->getChildByTag(LevelSel::kThemeLockTag) != nullptr, expected == "lock");
        EXPECT_EQ(hooks.saw("lifeless"), expected == "lifeless");
        // The tapped level becomes current whenever something is shown; for "none" it stays at the
        // 0 set above.
        if (expected != "none")
            EXPECT_EQ(model->currentLevel, c.tapped);
        else
            EXPECT_EQ(model->currentLevel, 0);
        if (LevelInfoDlg* dialog = infoDialog(screen)) {
            EXPECT_EQ(dialog->getLevel(), c.tapped);
        }
        model->modalFlag = false;
    }
}

TEST_F(LevelSelMapTest, APressThatDragsPastTheLimitIsNotATap)
{
    openLevels(8);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    const KSPoint at = onScreen(screen, 5);
    press(at.x, at.y);
    kestrel::KSNode* stage = screen->getMapBatch()->getChildByTag(LevelSel::kStageTagBase + 5);
    // A press scales the stage to 1.2; moving 31 points past it returns it to 1.0 and the release
    // opens nothing.
    EXPECT_FLOAT_EQ(stage->getScale(), 1.2f);
    move(at.x + 16, at.y);
    move(at.x + 31, at.y);
    EXPECT_FLOAT_EQ(stage->getScale(), 1.0f) << "a drag past 29 lets the stage go";
    release(at.x + 31, at.y);
    EXPECT_EQ(infoDialog(screen), nullptr);

    press(at.x, at.y);
    // A 28-point drag stays under the limit and still counts as a tap.
    move(at.x + 28, at.y);
    release(at.x + 28, at.y);
    EXPECT_NE(infoDialog(screen), nullptr) << "a shorter drag is still a tap";
}

TEST_F(LevelSelMapTest, AWonBattleRevealsTheNextRouteOnce)
{
    // Level 1 won with cup 2, level 2 opened and the win flag set: entering starts the route
    // reveal.
    giveCups(1, 1, 2);
    openLevels(2);
    user->setWinNewLevel(true, true);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->isRevealingRoute());
    EXPECT_EQ(screen->getAvatar(), nullptr) << "the avatar waits for the route";
    frame(0.02);
    kestrel::KSSprite* route = screen->getRouteSprite();
    ASSERT_NE(route, nullptr);
    kestrel::KSSpriteFrame* whole = kestrel::KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(
        "route_1-2.png");
    ASSERT_NE(whole, nullptr);
    const kestrel::KSRect full = whole->getRect();
    // Level 2 lies right of level 1 and the picture is wider than high: it
    // grows rightwards from its left edge, 6 points a tick.
    ASSERT_GT(full.size.width, full.size.height);
    // The whole route picture is centred at x 480, so the visible part's left edge stays at 480
    // minus half its full width. Example: width 120 gives 420 on every tick.
    const float anchorX = 480.0f;
    for (int tick = 0; tick < 5; ++tick) {
        const float visible = route->getTextureRect().size.width;
        EXPECT_FLOAT_EQ(route->getTextureRect().origin.x, full.origin.x);
        // The visible part stays where it lies in the whole picture.
        const float left = route->getPosition().x - visible / 2;
        EXPECT_FLOAT_EQ(left, anchorX - full.size.width / 2);
        const float before = visible;
        frame(0.02);
        // Each 0.02-second frame widens the visible part by 6 points.
        EXPECT_NEAR(route->getTextureRect().size.width - before, 6.0f, 0.01f);
    }
    run(5.0);
    EXPECT_FALSE(screen->isRevealingRoute());
    EXPECT_FLOAT_EQ(route->getTextureRect().size.width, full.size.width);
    EXPECT_NE(screen->getAvatar(), nullptr);
    EXPECT_FALSE(user->winNewLevel);

    // Reopening over the saved files must show no reveal and place the avatar at once.
    restartStore();
    DataModel::purgeModel();
    model = DataModel::getModel();
    user = model->usersData;
    EXPECT_FALSE(user->winNewLevel) << "cleared in the store";
    LevelSel* again = enter();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isRevealingRoute());
    EXPECT_NE(again->getAvatar(), nullptr);
}

TEST_F(LevelSelMapTest, CloudsCoverTheLevelsFarAhead)
{
    const struct {
        int opened;
        int clouds;
        float firstX;
    } cases[] = {{1, 11, 1440}, {16, 8, 2880}, {55, 1, 6240}, {56, 1, 6240}, {65, 1, 6240}};
    for (const auto& c : cases) {
        openLevels(c.opened);
        LevelSel* screen = enter();
        ASSERT_NE(screen, nullptr);
        kestrel::KSLayer* clouds = screen->getCloudLayer();
        if (c.clouds == 0) {
            EXPECT_EQ(clouds, nullptr) << c.opened;
            continue;
        }
        ASSERT_NE(clouds, nullptr) << c.opened;
        ASSERT_EQ(static_cast<int>(clouds->getChildren()->count()), c.clouds) << c.opened;
        auto* first = static_cast<kestrel::KSNode*>(clouds->getChildren()->objectAtIndex(0));
        EXPECT_FLOAT_EQ(first->getPosition().x, c.firstX) << c.opened;
    }
}

} // namespace
