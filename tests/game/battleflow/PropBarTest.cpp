/*
 * Tests the battle's prop bar, whose five items spend a prop stock when touched and start their
 * effect: bomb, blood, speed-up, ice freeze or slow. It also covers cooldowns, locked and
 * forbidden items, stock badges, dropped props and the speed toggle. SetUp loads the item sheet
 * and counter images. startBattle builds a level-1 battle with every prop unlocked at a given
 * stock and attaches a PropBar to a bottom sprite added to the HUD. Tests touch items at computed
 * points or call applyPropEffect. They then advance time with play and check model fields, creeps
 * and effect-layer nodes.
 */
#include "FlowFixture.h"

#include "battle/BarItemSprite.h"
#include "battle/Tower.h"
#include "model/MonsterList.h"
#include "model/TowerActionData.h"
#include "nodes/KSLabelAtlas.h"

using namespace kestrel;

namespace {

// Tags of the five bar items, as item(), badge() and pendingPropTag use them. itemPoint turns each
// into its touch point.
constexpr int kBomb = 100, kBlood = 101, kSpeed = 102, kIce = 103, kSlow = 104;

class PropBarTest : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        std::vector<Frame> frames;
        // The nineteen frames get widths 80 through 98, one pixel apart, so no two frames share a
        // size.
        int width = 80;
        for (const char* name : {"BarBlank.png", "BarBomb01.png", "BarBomb02.png", "BarBlood01.png", "BarBlood02.png",
                                 "BarSpeed01.png", "BarSpeed02.png", "BarICE01.png", "BarICE02.png", "BarSlow01.png",
                                 "BarSlow02.png", "BarLocked.png", "BarForbidden.png", "BarCD.png", "BarCD1.png",
                                 "BarCD2.png", "BarCounterBG.png", "BarCounter00.png", "BarCounter03.png"})
            frames.emplace_back(name, KSSize(static_cast<float>(width++), 60));
        loadSheet("Themes/Items/Items00-hd.plist", frames);
        // These two counter images are written as separate PNG files rather than as frames of the
        // sheet.
        writePng(resourceFile("Themes/Items/BarCounter02.png"), 180, 20);
        writePng(resourceFile("Themes/Items/BarCounter01.png"), 144, 20);
    }

    // A battle of level 1 with five small monsters in wave 1 (and a boss
    // when asked), every prop unlocked with the given stock.
    PropBar* startBattle(int stock, bool boss = false, KSArray* missions = nullptr)
    {
        // The boss variant adds a second monster list to wave 1. monsters() later filters the boss
        // out.
        KSArray* list = boss ? entries({new MonsterList(1, 18, 5, 1.0f), new MonsterList(1, 46, 1, 1.0f)})
                             : entries({new MonsterList(1, 18, 5, 1.0f)});
        useLevel(1, makeLevel(1, 1, list, false, 0, missions));
        model->setCurrentLevel(1);
        UsersData* user = model->usersData;
        for (int prop = 0; prop < UsersData::kPropCount; ++prop) {
            user->unlockItem(prop);
            // Adds the difference to reach the stock exactly, whatever the count was. For example,
            // with 2 held and stock 0 it adds -2.
            user->addProp(prop, stock - user->getPropCount(prop), false);
        }
        if (!buildBattle())
            return nullptr;
        // Cleared because touchPropBar takes every touch while modal. The locked-items test shows
        // a touch outside the items is taken only then.
        model->modalFlag = false;
        KSSprite* bottom = KSSprite::create();
        bottom->setContentSize(KSSize(960, 70));
        bottom->setAnchorPoint(KSPoint(0, 0));
        model->battleLayer->hud->addChild(bottom, 2999);
        // A 960x70 bottom sprite at z 2999 serves as the bar's anchor. attach returns the bar
        // bound to the HUD.
        return PropBar::attach(model->battleLayer->hud, bottom);
    }

    // A running battle with one bottle tower, the speed-up just used.
    void speedUpOneTower(PropBar*& bar, Tower*& tower)
    {
        // Uses ASSERT inside a void helper: a failure only returns from here, so callers wrap it
        // in ASSERT_NO_FATAL_FAILURE to stop the test.
        bar = startBattle(3);
        ASSERT_NE(bar, nullptr);
        runBattle();
        tower = model->buildTower(KSPoint(300, 300), 49, 1, 0);
        ASSERT_NE(tower, nullptr);
        bar->applyPropEffect(PropBar::kSpeedUp);
    }

    void spawnAll()
    {
        model->nextWave();
        // Keeps spawning until both spawners report nothing left. The loop body is empty on
        // purpose.
        while (model->spawnCreep() || model->spawnCreep2()) {
        }
    }

    std::vector<Creep*> monsters() const
    {
        std::vector<Creep*> out;
        KSObject* item = nullptr;
        KS_ARRAY_FOREACH(model->creepPool, item)
        {
            auto* creep = static_cast<Creep*>(item);
            // The boss is left out, so a battle with a boss still yields the five small monsters.
            if (creep->getKind() != Creep::kBossKind)
                out.push_back(creep);
        }
        return out;
    }

    // Items sit 110 pixels apart with tag 100 at x 422. For example, kIce (103) gives
    // 110*103-11000+422 = 752. The y of 35 is the middle of the 70-high bottom sprite.
    static KSPoint itemPoint(int tag) { return KSPoint(static_cast<float>(110 * tag - 11000 + 422), 35); }

    bool shows(KSNode* node, const char* frame) const
    {
        auto* sprite = dynamic_cast<KSSprite*>(node);
        // False for a null node or a non-sprite, as well as for a sprite showing another frame.
        return sprite && sprite->isFrameDisplayed(KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame));
    }
};

TEST_F(PropBarTest, UsingAPropMovesTheBadgeByTheStockLeft)
{
    struct Row {
        int before;
        const char* badgeFrame; // null: a number label
        const char* label;
        float labelX;
        const char* itemFrame;
    };
    // Each row gives the stock before the touch and the badge after it. 1 leaves 0: the
    // BarCounter00 badge and the emptied item picture. 5 and 10 give one-digit labels at x 443.
    // 100 leaves 99, a two-digit label six pixels further left. 101 leaves 100, which shows the
    // BarCounter03 frame instead of a number.
    const Row rows[] = {
        {1, "BarCounter00.png", nullptr, 0, "BarBomb02.png"},
        {5, nullptr, "4", 422 + 21, "BarBomb01.png"},
        {10, nullptr, "9", 422 + 21, "BarBomb01.png"},
        {100, nullptr, "99", 422 + 15, "BarBomb01.png"},
        {101, "BarCounter03.png", nullptr, 0, "BarBomb01.png"},
    };
    for (const Row& row : rows) {
        PropBar* bar = startBattle(row.before);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->touchPropBar(itemPoint(kBomb))) << row.before;
        // getClearBBCount is the bomb stock, so a touch spends exactly one.
        EXPECT_EQ(model->usersData->getClearBBCount(), row.before - 1) << row.before;
        EXPECT_TRUE(shows(bar->item(kBomb), row.itemFrame)) << row.before;
        KSNode* badge = bar->badge(kBomb);
        ASSERT_NE(badge, nullptr) << row.before;
        if (row.badgeFrame) {
            EXPECT_TRUE(shows(badge, row.badgeFrame)) << row.before;
        } else {
            auto* label = dynamic_cast<KSLabelAtlas*>(badge);
            ASSERT_NE(label, nullptr) << row.before;
            EXPECT_STREQ(label->getString(), row.label);
            EXPECT_FLOAT_EQ(label->getPosition().x, row.labelX);
        }
        EXPECT_EQ(services.count("event 30 1 0"), 1) << row.before;
        services.calls.clear();
        // Each row builds a new battle, so the old scene is cleaned up and dropped first.
        if (scene)
            scene->cleanup();
        scene = nullptr;
    }
}

TEST_F(PropBarTest, LockedAndForbiddenItemsTakeNoTouchAndKeepTheirPictures)
{
    useLevel(1, makeLevel(1, 1, entries({new MonsterList(1, 18, 5, 1.0f)})));
    model->setCurrentLevel(1);
    UsersData* user = model->usersData;
    user->unlockItem(UsersData::kBomb);
    user->unlockItem(UsersData::kSpeed);
    ASSERT_NE(buildBattle(), nullptr);
    model->modalFlag = false;
    // Only bomb and speed are unlocked. The timed level makes the unlocked bomb forbidden, with no
    // badge, while blood stays locked.
    model->loopPath = true; // a timed level: no Parvel
    KSSprite* bottom = KSSprite::create();
    model->battleLayer->hud->addChild(bottom);
    PropBar* bar = PropBar::attach(model->battleLayer->hud, bottom);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->item(kBomb)->forbidden);
    EXPECT_TRUE(shows(bar->item(kBomb), "BarForbidden.png"));
    EXPECT_TRUE(bar->item(kBlood)->locked);
    EXPECT_FALSE(bar->item(kSpeed)->locked || bar->item(kSpeed)->forbidden);
    EXPECT_EQ(bar->badge(kBomb), nullptr);
    EXPECT_NE(bar->badge(kSpeed), nullptr);

    // Both touches are reported as taken.
    EXPECT_TRUE(bar->touchPropBar(itemPoint(kBomb)));
    EXPECT_TRUE(bar->touchPropBar(itemPoint(kBlood)));
    EXPECT_EQ(user->getClearBBCount(), 1);
    EXPECT_EQ(model->parvelHp, 10);
    // A purchase does not dress a forbidden item as usable.
    bar->updatePropItem(3, kBomb);
    EXPECT_TRUE(shows(bar->item(kBomb), "BarForbidden.png"));
    EXPECT_EQ(bar->badge(kBomb), nullptr);
    // Outside the items nothing is taken; while modal everything is.
    EXPECT_FALSE(bar->touchPropBar(KSPoint(5, 300)));
    model->modalFlag = true;
    EXPECT_TRUE(bar->touchPropBar(KSPoint(5, 300)));
}

TEST_F(PropBarTest, CooldownRunsItsTicksSwallowsTouchesThenOffersStones)
{
    PropBar* bar = startBattle(1);
    ASSERT_NE(bar, nullptr);
    runBattle();
    // With a stock of 1, the touch starts a 1000-tick cooldown. At half height after 50 s in 0.1 s
    // steps, the sweep shrinks by 10 ticks a second, so it ends near 100 s.
    ASSERT_TRUE(bar->touchPropBar(itemPoint(kBomb)));
    BarItemSprite* item = bar->item(kBomb);
    EXPECT_EQ(item->totalTicks, 1000);
    EXPECT_TRUE(item->cooling);
    const float full = item->sweep->getTextureRect().size.height;
    play(50.0, 0.1);
    EXPECT_TRUE(item->cooling);
    EXPECT_NEAR(item->sweep->getTextureRect().size.height, full / 2, 1.0f);
    // A touch while cooling is swallowed and offers no stones. Once cooled, with the stock at 0,
    // the same touch makes the stones call.
    EXPECT_TRUE(bar->touchPropBar(itemPoint(kBomb)));
    EXPECT_EQ(services.count("stone to prop 100"), 0);
    play(50.5, 0.1);
    EXPECT_FALSE(item->cooling);
    EXPECT_FALSE(item->sweep->isVisible());
    EXPECT_TRUE(bar->touchPropBar(itemPoint(kBomb)));
    EXPECT_EQ(services.count("stone to prop 100"), 1);
}

TEST_F(PropBarTest, FreezeStopsMonstersAndSpawningForEightSeconds)
{
    PropBar* bar = startBattle(2, true);
    ASSERT_NE(bar, nullptr);
    runBattle();
    spawnAll();
    ASSERT_NE(model->bossCreep, nullptr);
    std::vector<Creep*> field = monsters();
    ASSERT_EQ(field.size(), 5u);
    // A monster already marked dead keeps its speed factor of 1 through the freeze.
    field[0]->dead = true; // dying: left alone
    ASSERT_TRUE(bar->touchPropBar(itemPoint(kIce)));
    EXPECT_TRUE(model->spawnFrozen);
    // Frozen creeps get a speed factor of 1e-7 rather than 0. The boss is frozen too, along with
    // spawning.
    EXPECT_FLOAT_EQ(model->bossCreep->speedFactor, 1e-7f);
    EXPECT_FLOAT_EQ(field[1]->speedFactor, 1e-7f);
    EXPECT_FLOAT_EQ(field[0]->speedFactor, 1.0f);
    const KSPoint held = field[1]->getPosition();
    // Still frozen at 7.8 s and released by 8.2 s, which brackets the eight seconds.
    play(7.8);
    EXPECT_TRUE(model->spawnFrozen);
    EXPECT_NEAR(field[1]->getPosition().x, held.x, 0.01f);
    play(0.4);
    EXPECT_FALSE(model->spawnFrozen);
    EXPECT_FLOAT_EQ(field[1]->speedFactor, 1.0f);
}

TEST_F(PropBarTest, SlowComesTenTimesAndTheBossSlowShortensEachSecond)
{
    PropBar* bar = startBattle(2, true);
    ASSERT_NE(bar, nullptr);
    runBattle();
    spawnAll();
    ASSERT_TRUE(bar->touchPropBar(itemPoint(kSlow)));
    // The slow gives the boss a factor of 0.25 and ten applications to come.
    EXPECT_EQ(bar->slowTicksLeft, 10);
    EXPECT_FLOAT_EQ(model->bossCreep->speedFactor, 0.25f);
    std::vector<int> ticksLeft;
    // Half a second in, then one reading per second. The count drops from 9 at 1.5 s to 1 at 9.5 s
    // and then stays at 1.
    play(0.5, 0.05);
    for (int second = 0; second < 12; ++second) {
        play(1.0, 0.05);
        ticksLeft.push_back(bar->slowTicksLeft);
    }
    EXPECT_EQ(ticksLeft, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1}));
    // The last application gave the boss 1 s and the monsters 10 s.
    EXPECT_FLOAT_EQ(model->bossCreep->speedFactor, 1.0f);
    EXPECT_FLOAT_EQ(monsters()[0]->speedFactor, 0.25f);
}

TEST_F(PropBarTest, SpeedUpHalvesTheFireIntervalForFifteenSecondsWithoutStacking)
{
    PropBar* bar = startBattle(3);
    ASSERT_NE(bar, nullptr);
    runBattle();
    // The first use halves the fire interval factor.
    bar->applyPropEffect(PropBar::kSpeedUp);
    EXPECT_FLOAT_EQ(model->fireIntervalFactor, 0.5f);
    play(10.0);
    // A second use at 10 s does not stack to 0.25. The factor is still 0.5 at 24.8 s and back to 1
    // by 25.2 s, which is 15 s after the second use.
    bar->applyPropEffect(PropBar::kSpeedUp);
    EXPECT_FLOAT_EQ(model->fireIntervalFactor, 0.5f);
    play(14.8);
    EXPECT_FLOAT_EQ(model->fireIntervalFactor, 0.5f);
    play(0.4);
    EXPECT_FLOAT_EQ(model->fireIntervalFactor, 1.0f);
}

// A second speed-up within 15 s runs its full 15 s from then on, on the
// towers' overlay as on their fire interval.
TEST_F(PropBarTest, ASecondSpeedUpRestartsTheTowersOverlayWithTheFireInterval)
{
    PropBar* bar = nullptr;
    Tower* tower = nullptr;
    ASSERT_NO_FATAL_FAILURE(speedUpOneTower(bar, tower));
    // The second use restarts both timers. At 24.8 s, 14.8 s after it, the overlay is still shown.
    // One more second ends the overlay, its tick count and the halved interval together.
    play(10.0);
    bar->applyPropEffect(PropBar::kSpeedUp);
    play(14.8);
    ASSERT_NE(tower->speedUpSprite, nullptr);
    EXPECT_TRUE(tower->speedUpSprite->isVisible());
    EXPECT_FLOAT_EQ(model->fireIntervalFactor, 0.5f);
    // The overlay counts whole ticks of its one-second timer, each up to a
    // frame late.
    play(1.0);
    EXPECT_FALSE(tower->speedUpSprite->isVisible());
    EXPECT_EQ(tower->speedUpTicks, 0);
    EXPECT_FLOAT_EQ(model->fireIntervalFactor, 1.0f);
}

// An upgrade in the speed-up's first second, before the overlay has counted
// a tick, keeps the overlay counting: it ends with the speed-up.
TEST_F(PropBarTest, AnUpgradeInTheSpeedUpsFirstSecondKeepsTheOverlaysCount)
{
    PropBar* bar = nullptr;
    Tower* tower = nullptr;
    ASSERT_NO_FATAL_FAILURE(speedUpOneTower(bar, tower));
    // The upgrade comes at 0.5 s, before the overlay's first one-second tick. The overlay still
    // ends, with its count at 0, by 16.5 s, just after the 15 s speed-up.
    play(0.5);
    ASSERT_EQ(tower->speedUpTicks, 0);
    tower->upgrade();
    ASSERT_NE(tower->speedUpSprite, nullptr);
    EXPECT_TRUE(tower->speedUpSprite->isVisible());
    play(16.0);
    EXPECT_FALSE(tower->speedUpSprite->isVisible());
    EXPECT_EQ(tower->speedUpTicks, 0);
}

// Refreshed with no stock (the stones dialog closed without a purchase), an
// item shows its in-stock picture and no badge.
TEST_F(PropBarTest, RefreshWithoutStockShowsTheItemWithoutABadge)
{
    PropBar* bar = startBattle(1);
    ASSERT_NE(bar, nullptr);
    runBattle();
    ASSERT_TRUE(bar->touchPropBar(itemPoint(kBomb)));
    ASSERT_TRUE(shows(bar->item(kBomb), "BarBomb02.png"));
    // A refresh with 0 stock: the emptied BarBomb02 picture goes back to BarBomb01 and no badge is
    // shown.
    bar->updatePropItem(0, kBomb);
    EXPECT_TRUE(shows(bar->item(kBomb), "BarBomb01.png"));
    EXPECT_EQ(bar->badge(kBomb), nullptr);
}

TEST_F(PropBarTest, ParvelPropAddsOneHitPointWhenTheBloodArrives)
{
    PropBar* bar = startBattle(1);
    ASSERT_NE(bar, nullptr);
    runBattle();
    model->parvelHp = 6;
    ASSERT_TRUE(bar->touchPropBar(itemPoint(kBlood)));
    // The blood stock drops at once, but the hit point is added only between 1.5 s and 2 s, when
    // the blood arrives.
    EXPECT_EQ(model->usersData->getParvelHPCount(), 0);
    play(1.5);
    EXPECT_EQ(model->parvelHp, 6);
    play(0.5);
    EXPECT_EQ(model->parvelHp, 7);
    KSNode* blood = model->effectLayer->getChildByTag(1020);
    ASSERT_NE(blood, nullptr);
    // The blood node tagged 1020 stays on the effect layer, hidden.
    EXPECT_FALSE(blood->isVisible());
}

TEST_F(PropBarTest, BombEffectKillsAtItsBlastsAndEndsHidden)
{
    PropBar* bar = startBattle(1);
    ASSERT_NE(bar, nullptr);
    runBattle();
    spawnAll();
    std::vector<Creep*> field = monsters();
    ASSERT_EQ(field.size(), 5u);
    ASSERT_TRUE(bar->touchPropBar(itemPoint(kBomb)));
    // The bombs fall first; the second one's blast kills.
    for (Creep* creep : field)
        EXPECT_FALSE(creep->dead);
    // No monster is dead at the touch. By 3 s all five are, and the nine bomb nodes tagged 1001 to
    // 1009 remain, hidden.
    play(3.0);
    for (Creep* creep : field)
        EXPECT_TRUE(creep->dead);
    for (int tag = 1001; tag <= 1009; ++tag) {
        KSNode* bomb = model->effectLayer->getChildByTag(tag);
        ASSERT_NE(bomb, nullptr) << tag;
        EXPECT_FALSE(bomb->isVisible()) << tag;
    }
}

TEST_F(PropBarTest, IceAndUnknownMagic)
{
    loadSheet("Themes/Items/PropMagic-hd.plist",
              framesOf({"magic_ice_1.png", "magic_ice_2.png", "magic_ice_3.png", "magic_spark.png",
                        "magic_ice_topleft.png", "magic_ice_topright.png", "magic_ice_botleft.png",
                        "magic_ice_botright.png"},
                       40, 40));
    PropBar* bar = startBattle(1);
    ASSERT_NE(bar, nullptr);
    runBattle();
    auto childCount = [&] { return model->effectLayer->getChildren() ? model->effectLayer->getChildren()->count() : 0u; };
    const uint32_t children = childCount();
    // An unknown magic name adds no child to the effect layer.
    model->effectLayer->playPropMagic("fire");
    EXPECT_EQ(childCount(), children);
    ASSERT_TRUE(bar->touchPropBar(itemPoint(kIce)));
    ASSERT_NE(model->effectLayer->iceRing, nullptr);
    EXPECT_TRUE(model->effectLayer->iceRing->isVisible());
    // The ice shows a ring on the effect layer and four corner pieces on the HUD with consecutive
    // tags from kFirstIceFrameTag. The ring is hidden again by 1.2 s.
    for (int tag = PropBar::kFirstIceFrameTag; tag < PropBar::kFirstIceFrameTag + 4; ++tag) {
        KSNode* corner = model->battleLayer->hud->getChildByTag(tag);
        ASSERT_NE(corner, nullptr) << tag;
        EXPECT_TRUE(corner->isVisible()) << tag;
    }
    play(1.2);
    EXPECT_FALSE(model->effectLayer->iceRing->isVisible());
}

// A dropped prop rises, waits 1 s, flies into its bar item and the item then
// shows the stock.
TEST_F(PropBarTest, DroppedPropFliesIntoItsItem)
{
    loadSheet("Themes/Items/Drops-hd.plist", framesOf({"money-9.png", "adv_bottoolbar_shine.png"}, 40, 40));
    // A stock of 0, so the ice item starts without a number badge.
    ASSERT_NE(startBattle(0), nullptr);
    runBattle();
    // The effect layer reaches the HUD's own bar.
    PropBar* bar = PropBar::forHud(model->battleLayer->hud);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->item(kIce), nullptr);
    model->usersData->addProp(UsersData::kFreeze, 3, false);
    AnimeFamily* effects = model->effectLayer;
    // The qualified call runs AnimeFamily's own showRewardEffect even if the effect layer's class
    // overrides it. The drop immediately marks the ice item as pending.
    effects->AnimeFamily::showRewardEffect(KSPoint(300, 300), -9);
    EXPECT_EQ(bar->pendingPropTag, kIce);
    EXPECT_EQ(dynamic_cast<KSLabelAtlas*>(bar->badge(kIce)), nullptr);
    // The item is still pending at 1.5 s and cleared by 1.8 s, and only then does its badge become
    // the label "3".
    play(1.5);
    EXPECT_EQ(bar->pendingPropTag, kIce);
    play(0.3);
    EXPECT_EQ(bar->pendingPropTag, 0);
    auto* label = dynamic_cast<KSLabelAtlas*>(bar->badge(kIce));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getString(), "3");
}

TEST_F(PropBarTest, BombKillsEachLivingMonsterOnceAndFeedsTheMissionsOnce)
{
    // Kills by the bomb's tower kind count for a mission of that kind.
    PropBar* bar = startBattle(1, true, entries({new TowerActionData(1, 1, 5, 58, 2, -50, 0)}));
    ASSERT_NE(bar, nullptr);
    runBattle();
    spawnAll();
    std::vector<Creep*> field = monsters();
    ASSERT_EQ(field.size(), 5u);
    // The fifth monster is already dying, so the three blasts must skip it.
    field[4]->hitPoints = 0; // already dying
    field[4]->dead = true;
    const int bossHp = model->bossCreep->hitPoints;
    const int killsBefore = model->getSmallKills();
    // The bomb's animation calls the kill three times.
    for (int blast = 0; blast < 3; ++blast)
        bar->applyPropEffect(PropBar::kBombKill);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(field[i]->dead) << i;
    EXPECT_EQ(model->getSmallKills() - killsBefore, 4);
    auto* mission = static_cast<ActionData*>(model->battleMissions->objectAtIndex(0));
    EXPECT_EQ(mission->getProgress(), -4);
    ASSERT_NE(model->bossCreep, nullptr);
    EXPECT_EQ(model->bossCreep->hitPoints, bossHp);
}

TEST_F(PropBarTest, SpeedButtonAlternatesTheTimeScale)
{
    KSScheduler* scheduler = director->getScheduler();
    scheduler->m_fTimeScale = 1.0f;
    // Starting from 1, each toggle flips the scheduler's time scale between 1 and 2 and returns
    // the new scale.
    EXPECT_EQ(PropBar::toggleSpeed(), 2);
    EXPECT_FLOAT_EQ(scheduler->m_fTimeScale, 2.0f);
    EXPECT_EQ(PropBar::toggleSpeed(), 1);
    EXPECT_FLOAT_EQ(scheduler->m_fTimeScale, 1.0f);
}

} // namespace
