// A battle won while the pause menu or a battle dialog (also one with its
// no-gems notice inside) is open: level 1 is played to its last monster, the
// menu or dialog is opened by a tap or the back key, the last monster's death
// effect ends the battle under it, and taps where its buttons lay must leave
// the result panel alone in charge.
#include "../ScreenTestBase.h"

#include "base/KSAffineTransform.h"
#include "battle/BattleServices.h"
#include "battle/Creep.h"
#include "battle/GameHUD.h"
#include "battle/GameMenu.h"
#include "battle/GameOver.h"
#include "battle/PropBar.h"
#include "battle/TutorialLayer.h"
#include "battle/TutorialOverlay.h"
#include "core/KSScheduler.h"
#include "defs/TowerDefine.h"
#include "dialogs/LevelMissionDlg.h"
#include "dialogs/StoneToPropDlg.h"
#include "nodes/KSMenuItem.h"
#include "save/UsersData.h"

#include <vector>

using namespace kestrel;

namespace {

// The prop bar's two dialogs as the game makes them; the rest only logs.
class DialogBattleServices : public BattleServices {
public:
    CommonDlg* createMissionPanel() override { return LevelMissionDlg::create(); }
    CommonDlg* createStoneToPropDlg(int propTag) override
    {
        StoneToPropDlg* dialog = StoneToPropDlg::create();
        if (dialog)
            dialog->setProp(propTag);
        return dialog;
    }
};

enum class Opened { PauseMenu, QuitWarning, MissionPanel, StonesDialog, NoStonesNotice };

const char* nameOf(Opened opened)
{
    switch (opened) {
    case Opened::PauseMenu: return "PauseMenu";
    case Opened::QuitWarning: return "QuitWarning";
    case Opened::MissionPanel: return "MissionPanel";
    case Opened::StonesDialog: return "StonesDialog";
    case Opened::NoStonesNotice: return "NoStonesNotice";
    }
    return "";
}

constexpr int kBottleTower = 49;

// What the hidden buttons could change.
struct Record {
    KSScene* scene;
    bool panelUp;
    int lifeStars, gems, cup, kills, smallKills, slowProps, parvelHp, pauseTimers;
    bool modal, noFirstQuit;

    bool operator==(const Record& o) const
    {
        return scene == o.scene && panelUp == o.panelUp && lifeStars == o.lifeStars && gems == o.gems &&
               cup == o.cup && kills == o.kills && smallKills == o.smallKills && slowProps == o.slowProps &&
               parvelHp == o.parvelHp && pauseTimers == o.pauseTimers && modal == o.modal &&
               noFirstQuit == o.noFirstQuit;
    }
};

std::ostream& operator<<(std::ostream& out, const Record& r)
{
    return out << "scene " << r.scene << " panel " << r.panelUp << " stars " << r.lifeStars << " gems " << r.gems
               << " cup " << r.cup << " kills " << r.kills << "/" << r.smallKills << " slow props " << r.slowProps
               << " hp " << r.parvelHp << " pause " << r.pauseTimers << " modal " << r.modal << " noFirstQuit "
               << r.noFirstQuit;
}

class BattleEndScreensTest : public ScreenTest, public ::testing::WithParamInterface<Opened> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        BattleServices::setShared(&services);
        startScreens();
    }

    void TearDown() override
    {
        if (battle)
            battle->release();
        ScreenTest::TearDown();
        BattleServices::setShared(nullptr);
    }

    // Level 1 with no towers and a Parvel that cannot fall, played at double
    // speed until its last wave is out; then every monster but one dies.
    void playToTheLastMonster()
    {
        model->setCurrentLevel(1);
        battle = TutorialLayer::scene();
        ASSERT_NE(battle, nullptr);
        // Held here too: a hidden restart would replace it.
        battle->retain();
        show(battle);
        wait(1.0);
        if (TutorialOverlay::forHud(model->battleLayer->hud))
            play("tap 860 152\nwait 1"); // the lesson's skip button
        model->parvelHp = 1000000;
        KSScheduler* scheduler = director->getScheduler();
        director->setDrawingSkipped(true);
        for (int i = 0; i < 6000 && !model->lastWaveSpawned; ++i) {
            scheduler->m_fTimeScale = 2.0f;
            frame(0.1);
        }
        director->setDrawingSkipped(false);
        scheduler->m_fTimeScale = 1.0f;
        ASSERT_TRUE(model->lastWaveSpawned);
        std::vector<Creep*> alive = aliveCreeps();
        ASSERT_FALSE(alive.empty());
        for (size_t i = 1; i < alive.size(); ++i)
            kill(alive[i]);
        for (int i = 0; i < 600 && model->aliveCount > 1; ++i)
            frames(1);
        ASSERT_EQ(model->aliveCount, 1);
        last = aliveCreeps().front();
        model->parvelHp = 10;
    }

    std::vector<Creep*> aliveCreeps() const
    {
        std::vector<Creep*> alive;
        KSObject* child = nullptr;
        KS_ARRAY_FOREACH(model->battleLayer->getChildren(), child)
        {
            auto* creep = dynamic_cast<Creep*>(child);
            if (creep && creep->hitPoints >= 1 && !creep->dead)
                alive.push_back(creep);
        }
        return alive;
    }

    // A bottle tower's hit far beyond the monster's hit points.
    void kill(Creep* creep)
    {
        auto* bottle = dynamic_cast<TowerDefine*>(model->getDefine(kBottleTower));
        ASSERT_NE(bottle, nullptr);
        creep->hurt(bottle, 1, 100000.0f);
    }

    static KSRect worldBox(KSNode* node)
    {
        const KSSize size = node->getContentSize();
        return KSRectApplyAffineTransform(KSRect(0, 0, size.width, size.height), node->nodeToWorldTransform());
    }

    // The visible menu items under a node, as world boxes (the design area
    // at 960 x 640).
    static void collectButtons(KSNode* node, std::vector<KSRect>& boxes)
    {
        if (!node->isVisible())
            return;
        if (dynamic_cast<KSMenuItem*>(node)) {
            boxes.push_back(worldBox(node));
            return;
        }
        KSObject* child = nullptr;
        KS_ARRAY_FOREACH(node->getChildren(), child)
        collectButtons(static_cast<KSNode*>(child), boxes);
    }

    void tapAt(KSPoint at) { play("tap " + std::to_string(at.x) + " " + std::to_string(at.y) + "\nwait 0.5"); }

    static KSPoint centre(const KSRect& box)
    {
        return KSPoint(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    }

    // Opens the row's menu or dialog the way the player does; answers the
    // node that holds its buttons.
    KSNode* open(Opened opened)
    {
        KSNode* bar = model->battleLayer->hud->bottomBar;
        switch (opened) {
        case Opened::PauseMenu:
        case Opened::QuitWarning: {
            play("key back\nwait 0.5");
            auto* menu = dynamic_cast<GameMenu*>(battle->getChildByTag(GameMenu::kSceneTag));
            if (!menu || opened == Opened::PauseMenu)
                return menu;
            EXPECT_TRUE(model->usersData->userLoseStar);
            KSNode* restart = menu->getPanel()->getChildByTag(GameMenu::kMenuTag)->getChildByTag(GameMenu::kRestart);
            tapAt(centre(worldBox(restart)));
            return menu->getChildByTag(GameMenu::kWarningTag);
        }
        case Opened::MissionPanel:
            tapAt(centre(worldBox(bar->getChildByTag(PropBar::kMissionIconTag))));
            return CommonDlg::topDialog();
        case Opened::StonesDialog:
            tapAt(centre(worldBox(bar->getChildByTag(PropBar::kFirstItemTag + 4))));
            return CommonDlg::topDialog();
        case Opened::NoStonesNotice: {
            // The stones dialog, its buy button pressed without gems: the
            // notice opens inside it; their buttons lie one over the other.
            auto* dialog = dynamic_cast<StoneToPropDlg*>(open(Opened::StonesDialog));
            if (!dialog)
                return nullptr;
            KSNode* buy = nullptr;
            KSObject* menu = nullptr;
            KS_ARRAY_FOREACH(dialog->getFrame()->getChildren(), menu)
            buy = buy ? buy : static_cast<KSNode*>(menu)->getChildByTag(StoneToPropDlg::kGetTag);
            if (!buy)
                return nullptr;
            tapAt(centre(worldBox(buy)));
            EXPECT_NE(dialog->getChildByTag(StoneToPropDlg::kNoStonesTag), nullptr) << "no notice opened";
            return dialog;
        }
        }
        return nullptr;
    }

    // A point of the box outside every box of the panel's own buttons.
    static bool pointBeside(const KSRect& box, const std::vector<KSRect>& panelButtons, KSPoint& at)
    {
        for (float fy : {0.5f, 0.85f, 0.15f}) {
            for (float fx : {0.5f, 0.15f, 0.85f}) {
                at = KSPoint(box.origin.x + fx * box.size.width, box.origin.y + fy * box.size.height);
                bool onPanelButton = false;
                for (const KSRect& button : panelButtons)
                    onPanelButton = onPanelButton || button.containsPoint(at);
                if (!onPanelButton && at.x > 0 && at.x < 960 && at.y > 0 && at.y < 640)
                    return true;
            }
        }
        return false;
    }

    Record record() const
    {
        UsersData* user = model->usersData;
        return Record{director->getRunningScene(),
                      battle->getChildByTag(GameOver::kWinTag) != nullptr,
                      user->getLifeStars(),
                      user->getDiamond(),
                      user->getLevelCup(1),
                      user->getKillMonsters(),
                      model->getSmallKills(),
                      user->getSlowBBCount(),
                      model->parvelHp,
                      director->getScheduler()->m_bPauseTimers,
                      model->modalFlag,
                      user->noFirstQuit};
    }

    DialogBattleServices services;
    KSScene* battle = nullptr;
    Creep* last = nullptr;
};

TEST_P(BattleEndScreensTest, AWinUnderItLeavesTheResultPanelAloneAnswering)
{
    const Opened opened = GetParam();
    UsersData* user = model->usersData;
    // The stones dialog sells a prop that is unlocked and used up: a player
    // who has opened level 8 plays level 1 again.
    if (opened == Opened::StonesDialog || opened == Opened::NoStonesNotice)
        user->setOpenedLevel(8, false);
    // The notice's row buys with no gems at all.
    user->addDiamond(opened == Opened::NoStonesNotice ? -user->getDiamond() : 500, true);
    playToTheLastMonster();
    ASSERT_NE(last, nullptr);

    KSNode* holder = open(opened);
    ASSERT_NE(holder, nullptr);
    std::vector<KSRect> hidden;
    collectButtons(holder, hidden);
    ASSERT_FALSE(hidden.empty());

    // The last hit: its effect, running while the timers stand, ends the battle.
    kill(last);
    EXPECT_EQ(battle->getChildByTag(GameOver::kWinTag), nullptr);
    for (int i = 0; i < 120 && !battle->getChildByTag(GameOver::kWinTag); ++i)
        frame();
    auto* panel = dynamic_cast<GameOver*>(battle->getChildByTag(GameOver::kWinTag));
    ASSERT_NE(panel, nullptr);
    wait(5.0);
    std::vector<KSRect> panelButtons;
    collectButtons(panel, panelButtons);
    ASSERT_EQ(panelButtons.size(), 3u);

    const Record before = record();
    EXPECT_EQ(before.pauseTimers, 1);
    EXPECT_TRUE(before.modal);
    // Last added first: the close buttons and continue come last.
    for (auto box = hidden.rbegin(); box != hidden.rend(); ++box) {
        KSPoint at;
        if (!pointBeside(*box, panelButtons, at))
            continue;
        tapAt(at);
        EXPECT_EQ(record(), before) << "after a tap at " << at.x << "," << at.y;
    }
    wait(1.0);
    EXPECT_EQ(record(), before);
    play("shot win_under_" + std::string(nameOf(opened)) + ".png");
    EXPECT_EQ(battle->getChildByTag(GameMenu::kSceneTag), nullptr);
    EXPECT_EQ(CommonDlg::openDialogCount(), 0);
    EXPECT_FALSE(model->modalDialogOpen) << "a notice's hold on the dialogs' close buttons outlived it";
}

INSTANTIATE_TEST_SUITE_P(OpenAtTheWin, BattleEndScreensTest,
                         ::testing::Values(Opened::PauseMenu, Opened::QuitWarning, Opened::MissionPanel,
                                           Opened::StonesDialog, Opened::NoStonesNotice),
                         [](const ::testing::TestParamInfo<Opened>& info) { return nameOf(info.param); });

} // namespace
