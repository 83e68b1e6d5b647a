/*
 * Drives the level-select screen's dialogs through the LevelSelTest fixture, with the director
 * started. Each test opens levels, enters the screen, calls showLevelInfo and finds the
 * LevelInfoDlg among the screen's direct children. It then checks the information page by sprite
 * frame and position: which page shows, the stage number, the tower icons, the badge, the
 * instruction, the cups and the number. It also checks what closing the dialog releases.
 * ThemeLockTest brings level 51 to the front with a chosen number of gold cups and taps its map
 * point. It then presses the RundelDlg lock's buttons and answers the pending purchases through
 * store, to see when the level opens and the next level advances.
 */
#include "LevelSelFixture.h"

#include "levels/MapConfig.h"
#include "levelsel/LevelInfoDlg.h"
#include "model/MapLevel.h"
#include "levelsel/RundelDlg.h"

#include "base/KSArray.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSLayer.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTextureCache.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using kestrel::KSNode;

class LevelSelDialogsTest : public LevelSelTest {
protected:
    void SetUp() override
    {
        LevelSelTest::SetUp();
        startDirector();
    }

    // Only direct children are searched and the first LevelInfoDlg found wins, so each case must
    // remove its dialog before the next one opens.
    LevelInfoDlg* infoDialog(LevelSel* screen) const
    {
        kestrel::KSArray* children = screen->getChildren();
        for (uint32_t i = 0; children && i < children->count(); ++i)
            if (auto* dialog = dynamic_cast<LevelInfoDlg*>(static_cast<KSNode*>(children->objectAtIndex(i))))
                return dialog;
        return nullptr;
    }

    // Returns the direct children of the given type in child order. A null node, or a node without
    // children, gives an empty list.
    template <typename T> static std::vector<T*> childrenOf(KSNode* node)
    {
        std::vector<T*> found;
        kestrel::KSArray* children = node ? node->getChildren() : nullptr;
        for (uint32_t i = 0; children && i < children->count(); ++i)
            if (auto* child = dynamic_cast<T*>(static_cast<KSNode*>(children->objectAtIndex(i))))
                found.push_back(child);
        return found;
    }
    // A frame name that is missing from the shared cache counts as not shown, rather than being
    // compared as null.
    static bool shows(kestrel::KSSprite* sprite, const char* frame)
    {
        kestrel::KSSpriteFrame* picture = kestrel::KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
        return picture && sprite->isFrameDisplayed(picture);
    }
};

TEST_F(LevelSelDialogsTest, InformationPageOrMissionsPageByTheLevelsResults)
{
    openLevels(10);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    // The results decide the page. No cup opens the information page, and a cup with a mission
    // undone opens the missions page. A cup with all three missions done opens the information
    // page again.
    const struct {
        const char* name;
        int level;
        int cup;
        int missions; // done mission kinds 1..3
        bool infoPage;
    } cases[] = {
        {"no cup", 9, 0, 0, true},
        {"won, a mission open", 3, 2, 2, false},
        {"won, every mission", 4, 1, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        user->levelData(c.level)->resultBits = c.cup;
        for (int kind = 1; kind <= c.missions; ++kind)
            user->setMissionDone(c.level, kind, 0);
        screen->showLevelInfo(c.level);
        LevelInfoDlg* dialog = infoDialog(screen);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getInfoPage()->isVisible(), c.infoPage);
        EXPECT_EQ(dialog->getMissionPage()->isVisible(), !c.infoPage);
        // Showing a level's information also makes it the model's current level.
        EXPECT_EQ(model->currentLevel, c.level);
        dialog->removeFromParentAndCleanup(true);
    }
}

TEST_F(LevelSelDialogsTest, StageNumberAndTowerRow)
{
    openLevels(12);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    // Stage numbers are printed with two digits, so 7 shows as "07".
    for (const auto& c : {std::pair<int, const char*>{7, "07"}, {12, "12"}}) {
        screen->showLevelInfo(c.first);
        LevelInfoDlg* dialog = infoDialog(screen);
        ASSERT_NE(dialog, nullptr);
        std::vector<kestrel::KSLabelAtlas*> numbers = childrenOf<kestrel::KSLabelAtlas>(dialog->getInfoPage());
        ASSERT_FALSE(numbers.empty());
        // The stage number is taken to be the page's first label atlas.
        EXPECT_STREQ(numbers.front()->getString(), c.second);
        dialog->removeFromParentAndCleanup(true);
    }

    // Level 6 allows four towers: a row 242 wide centred on the screen.
    screen->showLevelInfo(6);
    LevelInfoDlg* dialog = infoDialog(screen);
    ASSERT_NE(dialog, nullptr);
    std::vector<float> icons;
    for (kestrel::KSSprite* sprite : childrenOf<kestrel::KSSprite>(dialog->getInfoPage()))
        if (shows(sprite, "stower_tbottle.png") || shows(sprite, "stower_tshit.png") ||
            shows(sprite, "stower_tstar.png") || shows(sprite, "stower_tsun.png")) {
            icons.push_back(sprite->getPosition().x);
            EXPECT_FLOAT_EQ(sprite->getPosition().y, 320 - 102);
        }
    ASSERT_EQ(icons.size(), 4u);
    // For the worked row, the left edge is 480 − 121 = 359 and the icons start 30 inside it, 62
    // apart, at 389, 451, 513 and 575, all at height 218.
    const float left = 480 - 242 / 2.0f;
    for (size_t i = 0; i < icons.size(); ++i)
        EXPECT_FLOAT_EQ(icons[i], left + 30 + 62 * i);
}

// What the information page says of each kind of level: the kind badge, the
// instruction with its number (the time limit or the wave count; a gate
// level has none) and the three cup slots, each empty until earned.
TEST_F(LevelSelDialogsTest, InformationPageShowsTheLevelsKindInstructionAndCups)
{
    openLevels(30);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    const std::vector<const char*> kBadges = {"stageinfo_stagenum_adv.png", "stageinfo_stagenum_boss.png",
                                              "stageinfo_stagenum_gate.png"};
    const std::vector<const char*> kInstructions = {"stageinfo_ins_adv.png", "stageinfo_ins_boss.png",
                                                    "stageinfo_ins_gate.png"};
    const std::vector<const char*> kCups = {"stageinfo_cup_mission.png", "stageinfo_cup_clear.png",
                                            "stageinfo_cup_gold.png", "stageinfo_cup_silver.png",
                                            "stageinfo_cup_wood.png"};
    const struct {
        const char* name;
        int level;
        int cup;
        bool everyMission;
        bool cleared;
        const char* badge;
        const char* instruction;
        const char* number;    // none on a gate level
        float numberX;         // from the middle
        const char* slots[3];  // the mission cup, the cleared cup, the level's cup
    } cases[] = {
        {"adventure, gold cup, every mission", 12, 3, true, false, kBadges[0], kInstructions[0], "25", -124,
         {"stageinfo_cup_mission.png", nullptr, "stageinfo_cup_gold.png"}},
        {"adventure not won yet", 1, 0, false, false, kBadges[0], kInstructions[0], "15", -124,
         {nullptr, nullptr, nullptr}},
        {"timed, silver cup, obstacles cleared", 14, 2, false, true, kBadges[1], kInstructions[1], "150", -84,
         {nullptr, "stageinfo_cup_clear.png", "stageinfo_cup_silver.png"}},
        {"gate, wooden cup, everything", 29, 1, true, true, kBadges[2], kInstructions[2], nullptr, 0,
         {"stageinfo_cup_mission.png", "stageinfo_cup_clear.png", "stageinfo_cup_wood.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // resultBits holds the cup: in these cases 3 goes with the gold cup, 2 with the silver and
        // 1 with the wooden one.
        user->levelData(c.level)->resultBits = c.cup;
        for (int kind = 1; c.everyMission && kind <= 3; ++kind)
            user->setMissionDone(c.level, kind, 0);
        if (c.cleared)
            user->setLevelObjectsCleared(c.level);
        screen->showLevelInfo(c.level);
        LevelInfoDlg* dialog = infoDialog(screen);
        ASSERT_NE(dialog, nullptr);
        // Of each list, only the pictures placed show, each once at its place.
        const std::vector<kestrel::KSSprite*> pictures = childrenOf<kestrel::KSSprite>(dialog->getInfoPage());
        // For each picture in a list, if placed names it then exactly one sprite must show it, at
        // that point; otherwise no sprite may show it. A null slot therefore means that picture is
        // absent.
        auto expectShown = [&](const std::vector<const char*>& list,
                               const std::vector<std::pair<const char*, kestrel::KSPoint>>& placed) {
            for (const char* picture : list) {
                std::vector<kestrel::KSPoint> places;
                for (kestrel::KSSprite* sprite : pictures)
                    if (shows(sprite, picture))
                        places.push_back(sprite->getPosition());
                const auto wanted = std::find_if(placed.begin(), placed.end(), [&](const auto& entry) {
                    return entry.first && std::string(entry.first) == picture;
                });
                EXPECT_EQ(places.size(), wanted == placed.end() ? 0u : 1u) << picture;
                if (!places.empty() && wanted != placed.end()) {
                    EXPECT_TRUE(places[0].equals(wanted->second))
                        << picture << " at " << places[0].x << ", " << places[0].y;
                }
            }
        };
        expectShown(kBadges, {{c.badge, kestrel::KSPoint(480 - 295, 320 + 170)}});
        expectShown(kInstructions, {{c.instruction, kestrel::KSPoint(480, 320 - 45)}});
        // Cup slots sit 138 apart at height 380: the mission cup at 440, the cleared cup at 578
        // and the level's cup at 716.
        expectShown(kCups, {{c.slots[0], kestrel::KSPoint(440, 380)},
                            {c.slots[1], kestrel::KSPoint(440 + 138, 380)},
                            {c.slots[2], kestrel::KSPoint(440 + 276, 380)}});

        // Beside the stage number, the instruction's number.
        std::vector<std::string> numbers;
        for (kestrel::KSLabelAtlas* label : childrenOf<kestrel::KSLabelAtlas>(dialog->getInfoPage())) {
            // The stage-number label at (168, 516) is skipped. Any other label is the
            // instruction's number, at 480 plus the case's offset and height 262, and a gate level
            // has none.
            if (label->getPosition().equals(kestrel::KSPoint(480 - 312, 320 + 196)))
                continue;
            numbers.push_back(label->getString());
            EXPECT_FLOAT_EQ(label->getPosition().x, 480 + c.numberX);
            EXPECT_FLOAT_EQ(label->getPosition().y, 320 - 58);
        }
        EXPECT_EQ(numbers, c.number ? std::vector<std::string>{c.number} : std::vector<std::string>{});

        dialog->removeFromParentAndCleanup(true);
        frame();
    }
}

TEST_F(LevelSelDialogsTest, ClosingTheDialogReleasesThePreviewSheets)
{
    openLevels(7);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    screen->showLevelInfo(7);
    LevelInfoDlg* dialog = infoDialog(screen);
    ASSERT_NE(dialog, nullptr);
    kestrel::KSSpriteFrameCache* frames = kestrel::KSSpriteFrameCache::sharedSpriteFrameCache();
    // While level 7's dialog is open, its path picture is in the frame cache. After removal and
    // one frame, the path and background frames and the BG07 texture are gone, and the map is no
    // longer modal.
    EXPECT_NE(frames->spriteFrameByName("Path7.png"), nullptr);
    dialog->removeFromParentAndCleanup(true);
    frame();
    EXPECT_EQ(frames->spriteFrameByName("Path7.png"), nullptr);
    EXPECT_EQ(frames->spriteFrameByName("BG.png"), nullptr);
    EXPECT_EQ(kestrel::KSTextureCache::sharedTextureCache()->textureForKey("Themes/Maps/BG07-hd.pvr.ksz"), nullptr);
    EXPECT_FALSE(model->modalFlag);
}

class ThemeLockTest : public LevelSelDialogsTest {
protected:
    // Level 51 newest and next, with that many gold cups.
    LevelSel* enterAtTheLock(int goldCups)
    {
        // Levels up to goldCups get resultBits 3, the gold cup, and the rest get 1, so all fifty
        // levels hold a cup.
        for (int level = 1; level <= 50; ++level)
            user->levelData(level)->resultBits = level <= goldCups ? 3 : 1;
        openLevels(51);
        while (user->getNextLevel() < 51)
            user->increaseNextLevel();
        LevelSel* screen = enter();
        if (!screen)
            return nullptr;
        const kestrel::KSPoint at = model->mapConfig ? model->mapConfig->level(51)->mapPoint : kestrel::KSPoint();
        // The map point lies on the scrolled map, so the tap adds the screen's map offset to x.
        // With no map config the tap lands at the zero point.
        tap(at.x + screen->getMapOffsetX(), at.y);
        return screen;
    }
    RundelDlg* lockOf(LevelSel* screen) const
    {
        return dynamic_cast<RundelDlg*>(screen->getChildByTag(LevelSel::kThemeLockTag));
    }
    // The lock's button of that tag, as a tap calls it.
    static void pressLock(RundelDlg* lock, int tag)
    {
        // onButton is called with a new node whose tag selects the button's action.
        KSNode* sender = kestrel::KSNode::create();
        sender->setTag(tag);
        lock->onButton(sender);
    }
    static KSNode* button(RundelDlg* lock, int tag)
    {
        KSNode* frame = lock->getFrame();
        // The node with tag 2 under the lock's frame is the menu that holds the buttons. A missing
        // frame or menu gives null.
        KSNode* menu = frame ? frame->getChildByTag(2) : nullptr;
        return menu ? menu->getChildByTag(tag) : nullptr;
    }
};

TEST_F(ThemeLockTest, ShowsTheGoldCupsAndBuysTheLevelOnce)
{
    LevelSel* screen = enterAtTheLock(39);
    ASSERT_NE(screen, nullptr);
    RundelDlg* lock = lockOf(screen);
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(model->modalFlag);
    ASSERT_NE(lock->getFrame(), nullptr);
    std::vector<kestrel::KSLabelAtlas*> counts = childrenOf<kestrel::KSLabelAtlas>(lock->getFrame());
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_STREQ(counts[0]->getString(), "39");
    EXPECT_FLOAT_EQ(counts[0]->getAnchorPoint().x, 1.0f);
    pressLock(lock, RundelDlg::kUnlockTag);
    // Pressing unlock twice starts two purchases but adds only one store bridge child.
    pressLock(lock, RundelDlg::kUnlockTag);
    int bridges = 0;
    for (KSNode* child : childrenOf<KSNode>(lock))
        bridges += child->getTag() == RundelDlg::kStoreBridgeTag;
    EXPECT_EQ(bridges, 1) << "one store bridge";
    EXPECT_EQ(store.waiting(), (std::vector<int>{6, 6}));

    // Both pending purchases fail and the lock stays. Pressing unlock again starts one more
    // purchase, which succeeds.
    store.answerAll(false);
    EXPECT_EQ(lockOf(screen), lock) << "a failed purchase leaves the lock open";
    pressLock(lock, RundelDlg::kUnlockTag);
    store.answerAll(true);
    // The successful answer closes the lock and opens level 51's information while the map stays
    // modal. It also moves the next level to 52.
    EXPECT_EQ(lockOf(screen), nullptr);
    LevelInfoDlg* dialog = infoDialog(screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLevel(), 51);
    EXPECT_TRUE(model->modalFlag);
    EXPECT_EQ(user->getNextLevel(), 52);
    // Restarting the store and purging the model makes getModel build the user data again, so 52
    // must have been saved.
    restartStore();
    DataModel::purgeModel();
    EXPECT_EQ(DataModel::getModel()->usersData->getNextLevel(), 52) << "saved";
}

TEST_F(ThemeLockTest, AnAnswerAfterTheLockClosedStillGrants)
{
    LevelSel* screen = enterAtTheLock(10);
    ASSERT_NE(screen, nullptr);
    RundelDlg* lock = lockOf(screen);
    ASSERT_NE(lock, nullptr);
    pressLock(lock, RundelDlg::kUnlockTag);
    // Closing right after pressing unlock leaves that purchase pending, and its later success
    // still grants level 51.
    pressLock(lock, RundelDlg::kCloseTag);
    EXPECT_EQ(lockOf(screen), nullptr);
    EXPECT_FALSE(model->modalFlag) << "closing gives the map its touches back";
    frame();
    store.answerAll(true);
    EXPECT_EQ(user->getNextLevel(), 52);
}

// A figure paid for in an earlier run reaches the lock's store bridge: the
// figure is granted, the level stays locked and its information closed
// until the lock's own purchase completes.
TEST_F(ThemeLockTest, LeftoverFigureReachingTheLockLeavesTheLevelLocked)
{
    // A purchase is left unfinished before the screen opens. It completes on the first frame and
    // sets the figure, while the lock's own purchase stays pending and keeps level 51 locked.
    HeldStore::leaveUnfinished(12);
    LevelSel* screen = enterAtTheLock(10);
    ASSERT_NE(screen, nullptr);
    RundelDlg* lock = lockOf(screen);
    ASSERT_NE(lock, nullptr);
    pressLock(lock, RundelDlg::kUnlockTag);
    EXPECT_EQ(store.waiting(), std::vector<int>{6});
    frame();
    EXPECT_EQ(user->getCurParvelFigure(), 1686);
    EXPECT_EQ(lockOf(screen), lock);
    EXPECT_EQ(infoDialog(screen), nullptr) << "no level information to play from";
    EXPECT_EQ(user->getNextLevel(), 51);
    EXPECT_TRUE(model->modalFlag);

    store.answerAll(true);
    EXPECT_EQ(lockOf(screen), nullptr);
    LevelInfoDlg* dialog = infoDialog(screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLevel(), 51);
    EXPECT_EQ(user->getNextLevel(), 52);
}

TEST_F(ThemeLockTest, FortyGoldCupsOpenTheLevelInformation)
{
    LevelSel* screen = enterAtTheLock(40);
    ASSERT_NE(screen, nullptr);
    // Forty gold cups open the level without the lock, whereas thirty-nine in the first lock test
    // show it.
    EXPECT_EQ(lockOf(screen), nullptr);
    ASSERT_NE(infoDialog(screen), nullptr);
}

} // namespace
