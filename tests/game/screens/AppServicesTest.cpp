// The services the application installs: the screens' requests reach the
// platform's analytics and bridges, not only the logging stand-ins.
#include "ScreensFixture.h"

#include "app/AppDelegate.h"
#include "battle/BattleServices.h"
#include "levelsel/LevelSelHooks.h"
#include "platform/AnalyticsService.h"
#include "platform/BridgeFunctions.h"
#include "platform/MenuServices.h"

#include <utility>
#include <vector>

namespace {

// Stands in for the platform's analytics: start and the updates do nothing, online values are
// never found, and each event is kept in order as a name and label pair.
class RecordingAnalytics : public AnalyticsService {
public:
    void start(const std::string&, int, const std::string&) override {}
    void checkUpdate() override {}
    void updateOnlineConfig() override {}
    void event(const std::string& name, const std::string& label) override { events.emplace_back(name, label); }
    bool onlineValue(const std::string&, std::string&) const override { return false; }
    std::vector<std::pair<std::string, std::string>> events;
};

class AppServicesTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        // Installed before the delegate is built, so the services the delegate sets up report to
        // this recorder.
        AnalyticsService::setShared(&analytics);
        app = std::make_unique<AppDelegate>(nullptr);
    }
    void TearDown() override
    {
        app.reset();
        AnalyticsService::setShared(nullptr);
        // The receiver set in the test captures a local by reference; clearing it keeps later
        // tests from calling it.
        BridgeReceivers::shared().loginWeibo = nullptr;
        ScreensTest::TearDown();
    }
    RecordingAnalytics analytics;
    std::unique_ptr<AppDelegate> app;
};

TEST_F(AppServicesTest, ScreensReachTheAnalyticsAndTheBridges)
{
    MenuServices::shared()->logEvent(MenuServices::kEventSettings, 6);
    MenuServices::shared()->logEvent(MenuServices::kEventHelp, 4);
    LevelSelHooks::shared()->logEvent(6, 4, 0);
    BattleServices::shared()->logEvent(20, 7, 0);
    using Event = std::pair<std::string, std::string>;
    // One event per call, in call order, with each service mapping its codes to a name and a
    // label.
    EXPECT_EQ(analytics.events, (std::vector<Event>{
                                    {"Setting", "IntoTimes"}, {"Help", "Tower"}, {"TopMenu", "Star"}, {"CurLevel", "7"}}));

    EXPECT_EQ(MenuServices::shared()->bundleVersion(), getBundleVersion());
    int logins = 0;
    BridgeReceivers::shared().loginWeibo = [&logins] { ++logins; };
    MenuServices::shared()->loginWeibo();
    // The bridge call reaches the receiver exactly once.
    EXPECT_EQ(logins, 1);

    // Without the application the stand-ins answer again.
    app.reset();
    MenuServices::shared()->logEvent(MenuServices::kEventSettings, 6);
    EXPECT_EQ(analytics.events.size(), 4u);
}

} // namespace
