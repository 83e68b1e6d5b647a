/*
 * Plays level 1 headless to a win and checks that the local Game Center state file then holds the
 * kill-count score and every achievement percentage the battle earned. Shared settings, overlay
 * host and battle services are installed before the inner scope and reset to nullptr after it. The
 * session and Game Center service live only inside that scope, so they end while the shared
 * objects still exist. A greedy player drives the session frame by frame. After the win, frames
 * keep running with the platform queue pumped until the file shows a leaderboard entry, and
 * expected values are recomputed through GameCenterAchievements.
 */
#include "BattleOps.h"
#include "BattleSession.h"
#include "GreedyPlayer.h"

#include "app/AppBattleServices.h"
#include "data/DataModel.h"
#include "levels/MapConfig.h"
#include "model/MapLevel.h"
#include "platform/FilePlatformSettings.h"
#include "platform/GameCenterAchievements.h"
#include "platform/GameCenterService.h"
#include "platform/LocalGameCenter.h"
#include "platform/OverlayHost.h"
#include "platform/PlatformQueue.h"
#include "platform/PlatformStateFile.h"
#include "platform/RecordingOverlayHost.h"
#include "save/UsersData.h"
#include "weibo/WeiboCenter.h"

#include <gtest/gtest.h>

#include <json/json.h>

namespace {

// The player acts only on frames whose count is a multiple of this, so it decides at most once per
// six frames.
constexpr int kActEveryFrames = 6;
// Caps the run at 600 seconds of simulated time; if the battle is not over by then the loop stops
// and the won() assertion fails instead of the test running on.
constexpr long kMaxFrames = 600L * BattleSession::kFramesPerSecond;
// After the win the result panel comes up and reports within a few seconds.
constexpr long kPanelFrames = 10L * BattleSession::kFramesPerSecond;

// Level 1 played to its win by the simulator's player, headless on a fake
// clock, with the game's own battle services and a signed-in local Game
// Center: the result panel's report lands in "platform/gamecenter.json".
TEST(PlayedBattleGameCenterTest, LevelOneWonFillsTheGameCenterFile)
{
    // The settings make Game Center available, with sign-in on and a fixed player id; the
    // authentication assertion below depends on them.
    FilePlatformSettings settings(R"({"gameCenter": {"available": true, "signIn": true, "playerId": "G:test"}})");
    PlatformSettings::setShared(&settings);
    RecordingOverlayHost overlay;
    OverlayHost::setShared(&overlay);
    AppBattleServices services;
    BattleServices::setShared(&services);
    {
        BattleSession::Options options;
        options.resources = KS_RESOURCE_DIR;
        options.seed = 7;
        BattleSession battle(options);
        LocalGameCenter center;
        GameCenterService::setShared(&center);
        center.startGameCenter(true);
        // The queue is pumped once before the authentication check, because the battle loop below
        // never pumps it.
        PlatformQueue::shared()->pump();
        ASSERT_TRUE(center.isAuthenticated());

        std::string error;
        ASSERT_TRUE(battle.open(1, error)) << error;
        DataModel* model = battle.model();
        GreedyPlayer player(model, options.seed);
        BattleOps ops(model);
        while (!battle.over() && battle.frames() < kMaxFrames) {
            if (battle.frames() % kActEveryFrames == 0)
                player.act(ops, battle.battleSeconds());
            battle.frame();
        }
        ASSERT_TRUE(battle.won());
        const std::string path = PlatformStateFile::pathFor(LocalGameCenter::kStateFile);
        Json::Value file;
        // Each call re-reads the file into file and is true only once the read succeeds and a
        // leaderboard member is present, so file always holds the latest read.
        auto reported = [&] { return PlatformStateFile::read(path, file) && file.isMember("leaderboard"); };
        // The queue is pumped after each frame so the result panel's report can reach the file; at
        // most kPanelFrames frames are tried.
        for (long frame = 0; frame < kPanelFrames && !reported(); ++frame) {
            battle.frame();
            PlatformQueue::shared()->pump();
        }
        ASSERT_TRUE(reported()) << "no report after the win";

        const int kills = model->killCount;
        ASSERT_GT(kills, 0);
        // The leaderboard score stored is the battle's kill count.
        EXPECT_EQ(file["leaderboard"][GameCenterAchievements::kLeaderboard].asInt64(), kills);
        // The expected percentage is the user's stored monster kills scaled against 1000 by
        // GameCenterAchievements::percent.
        EXPECT_FLOAT_EQ(file["achievements"]["grp.ice208"].asFloat(),
                        static_cast<float>(GameCenterAchievements::percent(model->usersData->killMonsters.get(), 1000)));
        // Every percentage the battle earned is stored as reported.
        const MapLevel* level = model->mapConfig->level(1);
        int earned = 0;
        for (const auto& report : GameCenterAchievements::afterBattle(model->usersData, level->theme)) {
            // Only pairs with a positive percentage count as earned and must appear in the file
            // with that value.
            if (report.second <= 0)
                continue;
            ++earned;
            EXPECT_FLOAT_EQ(file["achievements"][report.first].asFloat(), static_cast<float>(report.second))
                << report.first;
        }
        EXPECT_GE(earned, 3) << "monsters, towers built and gold at least";
        // The win's status upload made the process's microblog centre.
        WeiboCenter::purgeShared();
        GameCenterService::setShared(nullptr);
    }
    BattleServices::setShared(nullptr);
    OverlayHost::setShared(nullptr);
    PlatformSettings::setShared(nullptr);
}

} // namespace
