#include "../GameServicesEnvironment.h"

#include "app/AppBattleServices.h"
#include "platform/GameCenterInterface.h"
#include "platform/GameCenterService.h"
#include "platform/IdleTimer.h"
#include "platform/LocalGameCenter.h"

#include <string>
#include <vector>

namespace {

class RecordingGameCenter : public GameCenterService {
public:
    void setICloudOn(bool on) override { calls.push_back(std::string("iCloud ") + (on ? "on" : "off")); }
    void startGameCenter(bool on) override { calls.push_back(std::string("start ") + (on ? "on" : "off")); }
    bool isICloudOn() const override { return false; }
    bool isGameCenterOn() const override { return false; }
    bool isAuthenticated() const override { return false; }
    std::vector<std::string> calls;
};

using GameCenterInterfaceTest = GameServicesTest;

TEST_F(GameCenterInterfaceTest, DoorForwardsToTheInstalledService)
{
    RecordingGameCenter service;
    GameCenterService::setShared(&service);
    GameCenterInterface* door = GameCenterInterface::create();
    ASSERT_NE(door, nullptr);
    door->setICloudOpend(false);
    door->startGameCenter(true);
    GameCenterService::setShared(nullptr);
    EXPECT_EQ(service.calls, (std::vector<std::string>{"iCloud off", "start on"}));
}

TEST_F(GameCenterInterfaceTest, BattleKeepsTheScreenAwakeThroughTheShellsSwitch)
{
    AppBattleServices services;
    services.keepAwake(true); // before the shell's switch: remembered only
    std::vector<bool> applied;
    IdleTimer::setSwitch([&applied](bool disabled) { applied.push_back(disabled); });
    services.keepAwake(false);
    services.keepAwake(true);
    IdleTimer::setSwitch(nullptr);
    services.keepAwake(false);
    EXPECT_EQ(applied, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(IdleTimer::isDisabled());
}

TEST_F(GameCenterInterfaceTest, StandInSignsInPerSettingsAndKeepsItsSwitches)
{
    {
        LocalGameCenter center;
        EXPECT_TRUE(center.isICloudOn());
        center.setICloudOn(false);
        center.startGameCenter(true);
        EXPECT_FALSE(center.isAuthenticated()); // the answer comes later
        PlatformQueue::shared()->pump();
        EXPECT_TRUE(center.isAuthenticated());
        EXPECT_EQ(center.playerId(), "G:local");
    }
    LocalGameCenter restarted;
    EXPECT_FALSE(restarted.isICloudOn());
    EXPECT_TRUE(restarted.isGameCenterOn());
    EXPECT_FALSE(restarted.isAuthenticated()); // every run signs in again

    kestrel::KSSettings::shared()->loadText(R"({"gameCenter": {"signIn": false}})");
    restarted.startGameCenter(true);
    PlatformQueue::shared()->pump();
    EXPECT_FALSE(restarted.isAuthenticated());
    kestrel::KSSettings::shared()->loadText(R"({"gameCenter": {"signIn": true, "available": false}})");
    restarted.startGameCenter(true);
    EXPECT_FALSE(restarted.isAuthenticated());
    restarted.startGameCenter(false);
    EXPECT_FALSE(LocalGameCenter().isGameCenterOn());
}

} // namespace
