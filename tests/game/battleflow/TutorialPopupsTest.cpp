/*
 * Drives the first-battle lesson overlay and the battle popups inside a live level-1 battle. SetUp
 * registers the sprite sheets the overlay and popups draw from, adds one monster list and one
 * build site, then builds and runs the battle. Each test starts a TutorialOverlay or a
 * BattlePopups popup on the HUD, then advances it by setting its step, playing time or activating
 * its menu items. It then checks tags, visibility, positions and how often the "countdown" event
 * was logged. The helpers find menu items by tag inside KSMenu children and test which sprite
 * frame a node shows.
 */
#include "FlowFixture.h"

#include "battle/BattlePopups.h"
#include "battle/TutorialOverlay.h"
#include "model/MonsterList.h"
#include "nodes/KSMenu.h"

using namespace kestrel;

namespace {

// Every test starts from level 1 already running, with a single build site at 200,200 sized 70 by
// 70.
class TutorialPopupsTest : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        std::vector<Frame> tour;
        // Nine 100 by 60 frames named by step and part; for example, n = 2 with "pic" gives
        // "tour_2_pic.png".
        for (int n = 1; n <= 3; ++n)
            for (const char* part : {"no", "pic", "text"})
                tour.emplace_back("tour_" + std::to_string(n) + "_" + part + ".png", KSSize(100, 60));
        // The five shared tour frames, at 120 by 80, go into the same vector, so all fourteen are
        // registered by the one Items03 sheet.
        for (const Frame& frame : framesOf({"tour_bg.png", "tour_rightnow.png", "tour_circle.png",
                                            "tour_pointer.png", "tour_skip.png"},
                                           120, 80))
            tour.push_back(frame);
        loadSheet("Themes/Items/Items03-hd.plist", tour);
        loadSheet("Themes/Items/NewProp-hd.plist",
                  framesOf({"newprop_bg.png", "newprop_ice.png", "bprop_ice.png", "shine_bg.png", "btn_green_m.png",
                            "btn_green_m_pressed.png", "btn_ok.png"},
                           200, 150));
        loadSheet("Themes/Items/Items04-hd.plist", framesOf({"newtower_bg.png", "newtower_tbottle.png"}, 200, 150));
        loadSheet("Themes/Items/ModeTour-hd.plist",
                  framesOf({"modetour_bg.png", "modetour_pic_boss.png", "modetour_text_boss.png", "btn_blue_m.png",
                            "btn_blue_m_pressed.png", "btn_blue_ok.png"},
                           200, 150));
        useLevel(1, makeLevel(1, 3, entries({new MonsterList(1, 18, 2, 1.0f)})));
        model->setCurrentLevel(1);
        // A null battle is a fatal failure in SetUp, so gtest skips the test body instead of
        // running it against a missing battle layer.
        ASSERT_NE(buildBattle(), nullptr);
        // The lesson's pointer and circle positions checked in the first test are expected
        // relative to this rect.
        model->buildSites->addObject(KSNumber::valueWithKSRect(KSRect(200, 200, 70, 70)));
        runBattle();
    }

    GameHUD* hud() const { return model->battleLayer->hud; }

    // Searches one level down only: each child that is a KSMenu is asked for a direct child with
    // the tag. The first match wins, and the result is null when no menu has one.
    static KSMenuItem* menuItem(KSNode* holder, int tag)
    {
        KSObject* item = nullptr;
        KS_ARRAY_FOREACH(holder->getChildren(), item)
        {
            if (auto* menu = dynamic_cast<KSMenu*>(item))
                if (auto* found = dynamic_cast<KSMenuItem*>(menu->getChildByTag(tag)))
                    return found;
        }
        return nullptr;
    }

    // A node that is not a sprite never counts as showing a frame; the frame is looked up by name
    // in the shared cache at each call.
    bool shows(KSNode* node, const std::string& frame) const
    {
        auto* sprite = dynamic_cast<KSSprite*>(node);
        return sprite &&
               sprite->isFrameDisplayed(KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()));
    }

    // Only direct children are checked, and each one is assumed to be a KSNode.
    bool hasChildShowing(KSNode* parent, const std::string& frame) const
    {
        KSObject* item = nullptr;
        KS_ARRAY_FOREACH(parent->getChildren(), item)
        if (shows(static_cast<KSNode*>(item), frame))
            return true;
        return false;
    }

    // The lesson is over: no overlay, panel, pointer or circle, the map plays
    // normally and the countdown has started.
    void expectEnded()
    {
        EXPECT_EQ(TutorialOverlay::forHud(hud()), nullptr);
        EXPECT_EQ(hud()->getChildByTag(TutorialOverlay::kPanelTag), nullptr);
        EXPECT_EQ(hud()->getChildByTag(TutorialOverlay::kPointerTag), nullptr);
        EXPECT_EQ(model->battleLayer->getChildByTag(TutorialOverlay::kCircleTag), nullptr);
        EXPECT_EQ(model->mapStyle, 0);
        // Exactly one: the lesson's end must start the countdown once, not again on a later step.
        EXPECT_EQ(count("countdown"), 1);
    }
};

TEST_F(TutorialPopupsTest, TheLessonRunsItsThreeStepsOnEveryTheme)
{
    // Events are cleared on each pass, so the counts below cover only this theme. mapStyle is set
    // to 1 before start because expectEnded requires it to be back at 0.
    for (int theme : {1, 2}) {
        events.clear();
        model->theme = theme;
        model->mapStyle = 1;
        TutorialOverlay* lesson = TutorialOverlay::start(hud());
        ASSERT_NE(lesson, nullptr);
        EXPECT_EQ(lesson->step, TutorialOverlay::kBuild);
        KSSprite* panel = lesson->getPanel();
        EXPECT_TRUE(panel->getChildByTag(1003)->isVisible());
        EXPECT_FALSE(panel->getChildByTag(2003)->isVisible());
        EXPECT_FLOAT_EQ(lesson->getPointer()->getPosition().x, 200 + 30 + 14);
        EXPECT_FLOAT_EQ(model->battleLayer->getChildByTag(TutorialOverlay::kCircleTag)->getPosition().y, 235);

        // The step is set by hand instead of building a tower; tutorialStep then redraws the panel
        // for whatever step it finds.
        lesson->step = TutorialOverlay::kUpgrade; // a tower was built
        lesson->tutorialStep();
        EXPECT_FALSE(panel->getChildByTag(1003)->isVisible());
        EXPECT_TRUE(panel->getChildByTag(2002)->isVisible());
        EXPECT_FLOAT_EQ(panel->getChildByTag(TutorialOverlay::kMarkTag)->getPosition().x, 82);

        // Setting kFinal makes tutorialStep move on to kLeaving by itself and hide the skip menu.
        lesson->step = TutorialOverlay::kFinal; // the upgrade was bought
        lesson->tutorialStep();
        EXPECT_EQ(lesson->step, TutorialOverlay::kLeaving);
        EXPECT_FALSE(panel->getChildByTag(TutorialOverlay::kSkipMenuTag)->isVisible());
        // After 3 seconds nothing has ended yet; after 4 the overlay is gone, so the leave runs
        // between those two times.
        play(3.0);
        EXPECT_EQ(count("countdown"), 0);
        play(1.0);
        expectEnded();
    }
}

TEST_F(TutorialPopupsTest, SkippingAtTheFirstStepStartsTheBattle)
{
    model->mapStyle = 1;
    TutorialOverlay* lesson = TutorialOverlay::start(hud());
    ASSERT_NE(lesson, nullptr);
    // The skip item sits in a KSMenu inside the panel, so menuItem finds it one level down.
    KSMenuItem* skip = menuItem(lesson->getPanel(), TutorialOverlay::kSkipTag);
    ASSERT_NE(skip, nullptr);
    skip->activate();
    // Skipping jumps straight to kEnding; half a second of play is enough for the teardown that
    // expectEnded checks.
    EXPECT_EQ(lesson->step, TutorialOverlay::kEnding);
    play(0.5);
    expectEnded();
}

TEST_F(TutorialPopupsTest, NewPropPopupShowsThePropAndItsOkStartsTheCountdown)
{
    BattlePopups* popups = BattlePopups::forHud(hud());
    ASSERT_NE(popups, nullptr);
    // Prop 1 must come out as the "ice" prop, and the box starts on its newprop picture, not its
    // bprop one.
    popups->showNewProp(1);
    EXPECT_EQ(popups->newPropName(), "ice");
    KSNode* box = model->effectLayer->getChildByTag(BattlePopups::kBoxTag);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(model->effectLayer->getChildByTag(BattlePopups::kDimTag), nullptr);
    EXPECT_TRUE(hasChildShowing(box, "newprop_ice.png"));
    EXPECT_FALSE(hasChildShowing(box, "bprop_ice.png"));
    director->getScheduler()->m_bPauseTimers = 1; // OK answers while paused
    // After 0.6 seconds the box also shows the bprop picture and has rotated back to 0.
    play(0.6);
    EXPECT_TRUE(hasChildShowing(box, "bprop_ice.png"));
    EXPECT_FLOAT_EQ(box->getRotation(), 0.0f);
    KSMenuItem* ok = menuItem(box, BattlePopups::kPopupOkTag);
    ASSERT_NE(ok, nullptr);
    // OK must remove the dim, shine and box from the effect layer and start the countdown once.
    ok->activate();
    for (int tag : {BattlePopups::kDimTag, BattlePopups::kShineTag, BattlePopups::kBoxTag})
        EXPECT_EQ(model->effectLayer->getChildByTag(tag), nullptr) << tag;
    EXPECT_EQ(count("countdown"), 1);
}

TEST_F(TutorialPopupsTest, ModeTourAndNewTowerPopups)
{
    BattlePopups* popups = BattlePopups::forHud(hud());
    // mapStyle 3 makes the mode tour show its boss picture.
    model->mapStyle = 3;
    popups->showModeTour();
    KSNode* layer = hud()->getChildByTag(BattlePopups::kModeLayerTag);
    ASSERT_NE(layer, nullptr);
    // The popup's frame is taken to be the mode layer's first child.
    KSNode* frame = static_cast<KSNode*>(layer->getChildren()->objectAtIndex(0));
    EXPECT_TRUE(hasChildShowing(frame, "modetour_pic_boss.png"));
    menuItem(frame, BattlePopups::kModeOkTag)->activate();
    EXPECT_EQ(hud()->getChildByTag(BattlePopups::kModeLayerTag), nullptr);
    EXPECT_EQ(count("countdown"), 1);

    // The notice flag is set before showNewTower, which then opens its box on the effect layer
    // with the bottle tower picture.
    model->newTowerNotice = 1;
    popups->showNewTower();
    KSNode* box = model->effectLayer->getChildByTag(BattlePopups::kBoxTag);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(hasChildShowing(box, "newtower_tbottle.png"));
}

} // namespace
