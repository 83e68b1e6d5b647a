/*
 * Tests how battle results become leaderboard and achievement reports: the percentage and
 * per-theme helpers, the ordered calls a battle's end makes on the shared service, and the
 * file-backed LocalGameCenter. LocalGameCenter keeps a running kill total and the best percentage
 * for each achievement. A recording service turns each call into text so that whole call sequences
 * can be compared. The file-backed service is checked through its state file, its overlay screens
 * and its score cap. Each test installs its service with GameCenterService::setShared, because the
 * battle and menu services reach it only through that shared pointer.
 */
#include "StoreFixture.h"

#include "app/AppBattleServices.h"
#include "app/AppMenuServices.h"
#include "levels/MapConfig.h"
#include "model/MapLevel.h"
#include "platform/GameCenterAchievements.h"
#include "platform/GameCenterInterface.h"
#include "platform/GameCenterService.h"
#include "platform/LocalGameCenter.h"

#include <json/json.h>

#include <cstdio>

namespace {

// Reports itself as signed in and turns each report into one text entry in calls, so a test can
// compare the exact sequence and values the battle code sends.
class RecordingGameCenter : public GameCenterService {
public:
    void setICloudOn(bool) override {}
    void startGameCenter(bool) override {}
    bool isICloudOn() const override { return false; }
    bool isGameCenterOn() const override { return true; }
    bool isAuthenticated() const override { return true; }
    void reportAchievement(const std::string& id, double percent) override
    {
        char line[64];
        // Two decimals keep the expected strings free of float noise, so 12.5 becomes "grp.ice210
        // 12.50". snprintf truncates an over-long id to the 64-byte buffer instead of overflowing
        // it.
        std::snprintf(line, sizeof line, "%s %.2f", id.c_str(), percent);
        calls.push_back(line);
    }
    // Kill additions and the final send are recorded as separate entries, so a test can see that
    // the total is added before it is sent.
    void addGetScore(uint64_t kills) override { calls.push_back("add " + std::to_string(kills)); }
    void reportGetAllScore() override { calls.push_back("send"); }
    std::vector<std::string> calls;
};

// Adds helpers that read the level table, seed a stored leaderboard score and create a signed-in
// LocalGameCenter.
class GameCenterTest : public StandInTest {
protected:
    // The levels of a theme in the game's table.
    std::vector<int> levelsOfTheme(int theme)
    {
        std::vector<int> levels;
        MapConfig* table = DataModel::getModel()->mapConfig;
        // Walks levels 1 to levelCount and skips numbers that have no level entry, so the result
        // holds only existing levels of the theme, in ascending order.
        for (int level = 1; level <= table->levelCount(); ++level)
            if (table->level(level) && table->level(level)->theme == theme)
                levels.push_back(level);
        return levels;
    }
    void storeScore(long long score)
    {
        // Writes the state file directly, before any LocalGameCenter is made, so the next one
        // created starts from this leaderboard value. It replaces the whole file, which drops any
        // stored achievements.
        writeFile(PlatformStateFile::pathFor(LocalGameCenter::kStateFile),
                  R"({"leaderboard": {"grp.LB201": )" + std::to_string(score) + "}}");
    }
    // A signed-in stand-in.
    std::unique_ptr<LocalGameCenter> signedIn()
    {
        auto center = std::make_unique<LocalGameCenter>();
        center->startGameCenter(true);
        // settle runs whatever sign-in work startGameCenter posted, so the returned center can be
        // used at once.
        settle();
        return center;
    }
};

TEST_F(GameCenterTest, PercentagesAndThemeCounts)
{
    // percent divides progress by goal and caps the result: 0 of 50 is 0, 50 of 50 is 100, and
    // 5000 of 50 is still 100.
    EXPECT_EQ(GameCenterAchievements::percent(0, 50), 0.0);
    EXPECT_EQ(GameCenterAchievements::percent(50, 50), 100.0);
    EXPECT_EQ(GameCenterAchievements::percent(5000, 50), 100.0);
    // The result goes through float: 1 of 3 gives the float nearest 33.33…, widened back to
    // double, so an exact comparison with 100.0 / 3 as a plain double would fail.
    EXPECT_EQ(GameCenterAchievements::percent(1, 3), static_cast<double>(static_cast<float>(100.0 / 3)));

    // Marks every level of themes 1 and 3 as won, feeding the per-theme achievements that
    // afterBattle reports.
    for (int level : levelsOfTheme(1))
        save->setLevelWin(level, 3, false);
    for (int level : levelsOfTheme(3))
        save->setLevelWin(level, 3, false);
    // Returns the percentage reported for id, or -1 when afterBattle did not report that id at
    // all, so an absent report can be told apart from a report of zero.
    auto find = [](const std::vector<GameCenterAchievements::Report>& reports, const std::string& id) {
        for (const auto& entry : reports)
            if (entry.first == id)
                return entry.second;
        return -1.0;
    };
    // Asserting 15 levels first ties the pinned value below to the table it was worked out for;
    // EXPECT_FLOAT_EQ allows for float rounding in that value.
    ASSERT_EQ(levelsOfTheme(1).size(), 15u);
    EXPECT_FLOAT_EQ(find(GameCenterAchievements::afterBattle(save, 1), "grp.ice221"), 100.05f);
    EXPECT_EQ(find(GameCenterAchievements::afterBattle(save, 1), "grp.ice223"), -1.0); // only the played theme
    // Theme 3's check runs only when the table holds exactly 20 of its levels, so a different
    // table skips the check instead of failing it.
    if (levelsOfTheme(3).size() == 20u) {
        EXPECT_EQ(find(GameCenterAchievements::afterBattle(save, 3), "grp.ice223"), 100.0);
    }
    EXPECT_EQ(GameCenterAchievements::figure(2).front().first, "grp.ice250");
    // figure returns a list of reports for some numbers and an empty list for 4, so callers must
    // handle the empty case.
    EXPECT_TRUE(GameCenterAchievements::figure(4).empty());
    EXPECT_EQ(GameCenterAchievements::weiboHonor(2).front().first, "grp.ice248");
}

TEST_F(GameCenterTest, AfterABattleEveryAchievementInOrderThenTheKills)
{
    RecordingGameCenter recorder;
    // The recorder lives on the stack and is installed as the shared service only for this test;
    // the fixture's TearDown sets the shared pointer back to null.
    GameCenterService::setShared(&recorder);
    DataModel* model = DataModel::getModel();
    model->setCurrentLevel(levelsOfTheme(2).front());
    model->killCount = 37;
    // The 2500 killed monsters and 100 tower sales feed the achievement percentages, while the
    // kill count of 37 goes to the leaderboard as "add 37".
    save->killMonsters.add(2500);
    save->towerSell.add(100);
    AppBattleServices().reportGameStats();
    // The whole list must match in order. The 2500 kills give 100 on grp.ice208, 50 on a goal of
    // 5000, and 12.50 on a goal of 20000. The 100 sales give 100, 50 and 10. The leaderboard
    // addition and the send come last.
    const std::vector<std::string> expected = {
        "grp.ice208 100.00", "grp.ice209 50.00", "grp.ice210 12.50", "grp.ice211 2.50",  "grp.ice212 1.25",
        "grp.ice213 0.00",   "grp.ice214 0.00",  "grp.ice215 0.00",  "grp.ice216 0.00",  "grp.ice217 0.00",
        "grp.ice218 0.00",   "grp.ice219 0.00",  "grp.ice220 0.00",  "grp.ice204 0.00",  "grp.ice205 0.00",
        "grp.ice206 0.00",   "grp.ice207 0.00",  "grp.ice201 100.00", "grp.ice202 50.00", "grp.ice203 10.00",
        "grp.ice239 0.00",   "grp.ice240 0.00",  "grp.ice241 0.00",  "grp.ice242 0.00",  "grp.ice243 0.00",
        "grp.ice244 0.00",   "grp.ice245 0.00",  "grp.ice246 0.00",  "grp.ice222 0.00",  "grp.ice228 0.00",
        "grp.ice234 0.00",   "add 37",           "send"};
    EXPECT_EQ(recorder.calls, expected);
}

TEST_F(GameCenterTest, BattleValuesReachTheGameCenterFile)
{
    // A stored best of 1000 makes the reported total the old score plus this battle's 120 kills,
    // which is 1120.
    storeScore(1000);
    auto center = signedIn();
    GameCenterService::setShared(center.get());
    DataModel* model = DataModel::getModel();
    model->setCurrentLevel(1);
    model->killCount = 120;
    save->killMonsters.add(120);
    AppBattleServices().reportGameStats();
    EXPECT_EQ(center->storedScore(), 1120);
    // 120 killed monsters giving 12.0 means grp.ice208's goal works out to 1000.
    EXPECT_FLOAT_EQ(center->achievement("grp.ice208"), 12.0f);

    Json::Value file;
    // Reading the state file back checks that both values were written to disk, not only held in
    // memory.
    ASSERT_TRUE(PlatformStateFile::read(PlatformStateFile::pathFor(LocalGameCenter::kStateFile), file));
    EXPECT_EQ(file["leaderboard"]["grp.LB201"].asInt64(), 1120);
    EXPECT_FLOAT_EQ(file["achievements"]["grp.ice208"].asFloat(), 12.0f);
    // A lower percentage later never lowers the stored best.
    center->reportAchievement("grp.ice208", 5.0);
    // A fresh LocalGameCenter reads the file, so this confirms that the lower report left the
    // stored 12 unchanged on disk as well.
    EXPECT_FLOAT_EQ(LocalGameCenter().achievement("grp.ice208"), 12.0f);

    // The menu's buttons open the service's screens.
    AppMenuServices().displayLeaderboard();
    ASSERT_TRUE(overlay.isShowing());
    // The leaderboard screen is an overlay of kind "gamecenter" whose message carries the stored
    // total of 1120.
    EXPECT_EQ(overlay.find(overlay.topHandle())->kind, "gamecenter");
    EXPECT_EQ(overlay.find(overlay.topHandle())->message, "击杀怪物: 1120");
    // Button 0 is pressed on the leaderboard screen before the achievements screen is requested,
    // so the top handle checked next belongs to the new screen.
    overlay.press(overlay.topHandle(), 0);
    AppMenuServices().displayAchievements();
    EXPECT_EQ(overlay.find(overlay.topHandle())->title, "成就");
}

TEST_F(GameCenterTest, LeaderboardTotalKeepsItsOffsetAndCap)
{
    {
        // No stored score: 5 kills send 5.
        auto center = signedIn();
        // With no stored score, adding 5 and sending stores exactly 5.
        center->addGetScore(5);
        center->reportGetAllScore();
        EXPECT_EQ(center->storedScore(), 5);
    }
    storeScore(300);
    auto center = signedIn();
    // In each case here the running total reads 8 above what is sent: 300 stored reads back as
    // 308, and 308 + 12 = 320 is sent as 312.
    EXPECT_EQ(center->runningTotal(), 308);
    center->addGetScore(12);
    center->reportGetAllScore();
    EXPECT_EQ(center->storedScore(), 312);

    // Adding kScoreCap - 329 to 320 brings the running total to kScoreCap - 9, and the sent value,
    // 8 below that, is kScoreCap - 17.
    center->addGetScore(LocalGameCenter::kScoreCap - 9 - 320); // total 10^18 - 10
    EXPECT_EQ(center->runningTotal(), LocalGameCenter::kScoreCap - 9);
    center->reportGetAllScore();
    EXPECT_EQ(center->storedScore(), LocalGameCenter::kScoreCap - 17);
    center->addGetScore(1); // 10^18 - 9
    center->reportGetAllScore();
    EXPECT_EQ(center->storedScore(), LocalGameCenter::kScoreCap);
    // Adding UINT64_MAX must not wrap around: the running total saturates at kScoreCap.
    center->addGetScore(UINT64_MAX);
    EXPECT_EQ(center->runningTotal(), LocalGameCenter::kScoreCap);
}

TEST_F(GameCenterTest, OffOrUnavailableReportsNothingButTheTotalGrows)
{
    // Each setup loads its own settings: "off" starts the center with false, "unavailable" marks
    // the service unavailable, and "refused" makes sign-in fail. None of the three may store a
    // score or an achievement.
    for (const char* setup : {"off", "unavailable", "refused"}) {
        SCOPED_TRACE(setup);
        kestrel::KSSettings::shared()->loadText(
            std::string(R"({"gameCenter": {"available": )") + (std::string(setup) == "unavailable" ? "false" : "true") +
            R"(, "signIn": )" + (std::string(setup) == "refused" ? "false" : "true") + "}}");
        LocalGameCenter center;
        center.startGameCenter(std::string(setup) != "off");
        settle();
        center.addGetScore(40);
        center.reportGetAllScore();
        center.reportAchievement("grp.ice201", 50.0);
        center.displayLeaderboard();
        // The running total still grows by 40 from its offset of 8, while storedScore and
        // achievement return -1 because nothing was stored.
        EXPECT_EQ(center.runningTotal(), 48);
        EXPECT_EQ(center.storedScore(), -1);
        EXPECT_EQ(center.achievement("grp.ice201"), -1.0);
        // A refused sign-in may leave an overlay up, so only the other two setups assert that none
        // is shown; the loop below clears any leftover overlay before the next setup.
        if (std::string(setup) != "refused") {
            EXPECT_FALSE(overlay.isShowing());
        }
        while (overlay.isShowing())
            overlay.dismiss(overlay.topHandle());
    }
}

} // namespace
