// The battle's mission panel: what an open mission's plate shows, and the
// panel opened from the bottom bar.
#include "DialogsFixture.h"

#include "dialogs/LevelMissionDlg.h"
#include "dialogs/MissionPanelFormat.h"
#include "model/ActionData.h"

#include "base/KSArray.h"

using namespace kestrel;

namespace {

// Joins the cells into one string of space-separated "name@x,y" entries, so a whole plate can be
// compared as a single string; each position is cut to an int by the cast.
std::string cellsText(const std::vector<MissionCell>& cells)
{
    std::string out;
    for (const MissionCell& cell : cells) {
        if (!out.empty())
            out += " ";
        // A cell that has a picture is named by its path with the first 15 and last 4 characters
        // dropped, and a cell without one is named by its text; an empty string starts the result
        // so no leading space appears.
        out += (cell.picture.empty() ? cell.text : cell.picture.substr(15, cell.picture.size() - 19)) + "@" +
               std::to_string(static_cast<int>(cell.x)) + "," + std::to_string(static_cast<int>(cell.y));
    }
    return out;
}

TEST(MissionPanelFormatTest, ResultPlates)
{
    // levelText pads to two digits, so 7 becomes "07" and 12 stays "12".
    EXPECT_EQ(MissionPanelFormat::levelText(7), "07");
    EXPECT_EQ(MissionPanelFormat::levelText(12), "12");
    struct Case {
        int type, target, progress;
        float limit, elapsed;
        const char* shown;
    };
    // Each case lists mission type, target, progress, time limit, elapsed seconds and the expected
    // cells; for type 5, a 120 s limit with 25 s elapsed leaves 95 s, shown as "01" and "35" on
    // the row at y 88, and in type 3 elapsed 130 past the 120 limit shows "00" "00".
    const Case cases[] = {
        // At most two towers of a kind: a positive target is a limit.
        {1, 3, 1, 0, 0, "tower@66,68 01@120,68 time_sprit@146,68 02@172,68"},
        {1, -6, -2, 0, 0, "tower@66,68 02@120,68 time_sprit@146,68 06@172,68"},
        // Many kills: three digits and no target.
        {2, -150, -20, 0, 0, "monster@66,68 020@150,68"},
        {2, -50, -7, 0, 0, "monster@66,68 07@120,68 time_sprit@146,68 50@172,68"},
        {5, -2000, -350, 120, 25, "time@66,88 time_sep@146,88 01@120,88 35@172,88 money@66,46 350@146,46"},
        {4, 2, 1, 6000, 500, "target@66,68 time_sprit@146,68 01@120,68 02@172,68"},
        {3, -3, -1, 120, 130, "time@66,88 time_sep@146,88 00@120,88 00@172,88 tower@66,46 time_sprit@146,46 "
                              "01@120,46 03@172,46"},
    };
    // The type and target are streamed into the failure message so a mismatch names its case.
    for (const Case& c : cases)
        EXPECT_EQ(cellsText(MissionPanelFormat::resultCells(c.type, c.target, c.progress, c.limit, c.elapsed)),
                  c.shown)
            << c.type << " " << c.target;
}

TEST_F(DialogsTest, MissionPanelClosesALateTimedMissionAsFailed)
{
    // Level 7: its third mission has 120 s.
    ASSERT_NE(startBattle(7), nullptr);
    // Index 2 is the third mission of the battle.
    auto* timed = static_cast<ActionData*>(model->battleMissions->objectAtIndex(2));
    ASSERT_EQ(timed->type, 5);
    // 25 s is still inside the 120 s limit, so the row should still carry its plate.
    model->elapsed = 25;
    KSScene* battle = director->getRunningScene();
    CommonDlg* panel = BattleServices::shared()->createMissionPanel();
    ASSERT_NE(panel, nullptr);
    model->effectLayer->addChild(panel, 9999);
    // Rows are tagged one after another from kFirstRowTag, so the third row is kFirstRowTag + 2.
    KSNode* row = panel->getFrame()->getChildByTag(LevelMissionDlg::kFirstRowTag + 2);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->getChildByTag(LevelMissionDlg::kPlateTag), nullptr);
    EXPECT_FALSE(timed->isFinished());
    panel->removeFromParentAndCleanup(true);

    // At 121 s the limit has passed; the mission only shows as finished once a new panel has been
    // built.
    model->elapsed = 121;
    panel = BattleServices::shared()->createMissionPanel();
    model->effectLayer->addChild(panel, 9999);
    EXPECT_TRUE(timed->isFinished());
    EXPECT_FALSE(timed->isSucceeded());
    row = panel->getFrame()->getChildByTag(LevelMissionDlg::kFirstRowTag + 2);
    EXPECT_NE(row->getChildByTag(LevelMissionDlg::kStampTag), nullptr);
    EXPECT_EQ(row->getChildByTag(LevelMissionDlg::kPlateTag), nullptr);
    // Failing the mission leaves the battle scene running.
    EXPECT_EQ(battle, director->getRunningScene());
}

} // namespace
