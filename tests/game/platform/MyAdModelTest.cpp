/*
 * Tests the ad model against a fake analytics service that supplies online values and records
 * event names. The fixture installs that fake together with a recording overlay host and settings
 * that give both simulated services a zero load time. loadedModel makes the model and pumps the
 * platform queue once, so both services have finished loading before a test shows an ad. The tests
 * check which cap texts are accepted, that the Map cap resets with its show count, that the first
 * service is used before the second, and which click and show events a dismissal logs.
 */
#include "../GameServicesEnvironment.h"

#include "platform/AnalyticsService.h"
#include "platform/FilePlatformSettings.h"
#include "platform/MyAdModel.h"
#include "platform/RecordingOverlayHost.h"
#include "platform/SimulatedInterstitials.h"

#include "data/DataModel.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Online values set by the test; events recorded.
class AdAnalytics : public AnalyticsService {
public:
    // The lifecycle hooks do nothing here; only onlineValue and event affect the model under test.
    void start(const std::string&, int, const std::string&) override {}
    void checkUpdate() override {}
    void updateOnlineConfig() override {}
    void event(const std::string& name, const std::string&) override { events.push_back(name); }
    // An absent key returns false and leaves text untouched, so erasing a key stands for a missing
    // online value, as the cap test does for its null row.
    bool onlineValue(const std::string& key, std::string& text) const override
    {
        auto found = values.find(key);
        if (found == values.end())
            return false;
        text = found->second;
        return true;
    }
    // Keyed by online parameter name; the model reads caps from "ADShowTimes" and service switches
    // from names like "AD1_Main".
    std::map<std::string, std::string> values;
    // Only the event name is kept, in call order; the second argument is dropped.
    std::vector<std::string> events;
};

class MyAdModelTest : public GameServicesTest {
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        // These are installed before DataModel and MyAdModel are made, and TearDown unsets them
        // only after both models are purged.
        AnalyticsService::setShared(&analytics);
        OverlayHost::setShared(&overlay);
        PlatformSettings::setShared(&settings);
        model = DataModel::getModel();
        // Default caps: two Map shows per activation and one for each other placement.
        analytics.values["ADShowTimes"] = R"({"Main": 1, "Map": 2, "Left": 1, "Right": 1})";
        // Both services start switched on for every placement; a value of "0" switches one off for
        // that placement.
        for (const char* service : {"AD1_", "AD2_"})
            for (const char* placement : {"Main", "Map", "Left", "Right"})
                analytics.values[std::string(service) + placement] = "1";
    }
    void TearDown() override
    {
        MyAdModel::purge();
        DataModel::purgeModel();
        PlatformSettings::setShared(nullptr);
        OverlayHost::setShared(nullptr);
        AnalyticsService::setShared(nullptr);
        GameServicesTest::TearDown();
    }
    // Both services made and their loads answered.
    MyAdModel* loadedModel()
    {
        MyAdModel* ads = MyAdModel::getModel();
        // The zero loadSeconds in settings make the load answers due at once, so this single pump
        // leaves both services ready.
        PlatformQueue::shared()->pump();
        return ads;
    }
    // Button 0 only closes the ad; button 1 is logged as a click before the close.
    void closeTopAd(int button = 0) { ASSERT_TRUE(overlay.press(overlay.topHandle(), button)); }

    AdAnalytics analytics;
    RecordingOverlayHost overlay;
    FilePlatformSettings settings{R"({"ads": {"service1": {"loadSeconds": 0}, "service2": {"loadSeconds": 0}}})"};
    DataModel* model = nullptr;
};

TEST_F(MyAdModelTest, CapsNeedExactlyTheFourPlacements)
{
    const struct {
        // A null value means the row erases the key instead of setting it.
        const char* value; // null: missing
        int map;
    } rows[] = {
        {nullptr, 0},
        {"x", 0},
        {R"({"Main": 1, "Map": 2, "Left": 1})", 0},
        {R"({"Main": 1, "Map": 2, "Left": 1, "Right": 1, "Extra": 1})", 0},
        {R"({"Main": 1, "Map": 2, "Left": 1, "Other": 1})", 0},
        {R"({"Main": 1, "Map": "2", "Left": 1, "Right": 1})", 0},
        {R"({"Main": 1, "Map": 2, "Left": 1, "Right": 1})", 2},
    };
    // Only the exact four placement keys with integer values give a cap. A missing value, non-JSON
    // text, a missing, extra or replaced key, or a string value all give Map a cap of 0.
    MyAdModel* ads = loadedModel();
    for (const auto& row : rows) {
        if (row.value)
            analytics.values["ADShowTimes"] = row.value;
        else
            analytics.values.erase("ADShowTimes");
        // The row's text is streamed into the failure message, so a failing row names itself.
        EXPECT_EQ(MyAdModel::getADShowTimes("Map"), row.map) << (row.value ? row.value : "missing");
        // Index 1 is the Map show count; zeroing it keeps the previous row's show from using up
        // this row's cap.
        model->adShowCounts[1] = 0;
        // A cap of 0 must refuse the show, and any positive cap must allow this first one.
        EXPECT_EQ(ads->showAd(PlatformBridge::kAdMap), row.map > 0);
        overlay.dismiss(overlay.topHandle());
    }
}

TEST_F(MyAdModelTest, MapCapAppliesPerActivation)
{
    MyAdModel* ads = loadedModel();
    int shown = 0;
    // Three tries against a cap of two: the first two show and the third is refused.
    for (int i = 0; i < 3; ++i) {
        if (ads->showAd(PlatformBridge::kAdMap)) {
            ++shown;
            closeTopAd();
            // The pump lets the service reload after its show, so a refusal on the third try comes
            // from the cap and not from a service that is still loading.
            PlatformQueue::shared()->pump();
        }
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(model->adShowCounts[1], 2);
    // Zeroing the count stands for a new activation of the map scene.
    model->adShowCounts[1] = 0; // a new activation
    EXPECT_TRUE(ads->showAd(PlatformBridge::kAdMap));
}

TEST_F(MyAdModelTest, FirstServiceWhenReadyElseTheSecondElseNothing)
{
    MyAdModel* ads = loadedModel();
    // The services are simulated here, so the casts give access to their flags and their click and
    // dismiss triggers.
    auto* first = static_cast<SimulatedInterstitials*>(ads->first());
    auto* second = static_cast<SimulatedInterstitials*>(ads->second());
    EXPECT_TRUE(ads->showAd(PlatformBridge::kAdMainMenu));
    EXPECT_TRUE(first->isFlagSet(PlatformBridge::kAdMainMenu)) << "service one was ready";
    closeTopAd();

    // Main's cap is 1, so its count must be cleared before each new show.
    model->adShowCounts[0] = 0;
    // Service one is now switched off for Main, so service two must take the show.
    analytics.values["AD1_Main"] = "0";
    EXPECT_TRUE(ads->showAd(PlatformBridge::kAdMainMenu));
    EXPECT_TRUE(second->isFlagSet(PlatformBridge::kAdMainMenu)) << "service one switched off";
    closeTopAd();

    // Service two reloads after the show; neither is ready now.
    model->adShowCounts[0] = 0;
    // Service one is still off and service two is reloading after its show, so nothing shows and
    // the count stays unchanged.
    EXPECT_FALSE(ads->showAd(PlatformBridge::kAdMainMenu));
    EXPECT_EQ(model->adShowCounts[0], 0) << "nothing shown, nothing counted";
    // This pump finishes service two's reload, after which the show succeeds.
    PlatformQueue::shared()->pump();
    EXPECT_TRUE(ads->showAd(PlatformBridge::kAdMainMenu));
}

TEST_F(MyAdModelTest, DismissalCountsTheFirstFlagOnly)
{
    MyAdModel* ads = loadedModel();
    auto* second = static_cast<SimulatedInterstitials*>(ads->second());
    // MapRight is set before Map, yet only Map, the lower placement, is logged and cleared.
    second->setFlag(PlatformBridge::kAdMapRight, true);
    second->setFlag(PlatformBridge::kAdMap, true);
    analytics.events.clear();
    second->clicked();
    second->dismissed();
    // The click pair comes before the show pair, and each pair logs the "All" event before the
    // placement event.
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"AD2_AllClick", "AD2_MapClick", "AD2_AllShow", "AD2_MapShow"}));
    EXPECT_FALSE(second->isFlagSet(PlatformBridge::kAdMap));
    EXPECT_TRUE(second->isFlagSet(PlatformBridge::kAdMapRight));

    // The player follows a shown advertisement: click, then the close.
    analytics.values["AD2_Main"] = "1";
    analytics.values["AD1_Main"] = "0";
    PlatformQueue::shared()->pump();
    analytics.events.clear();
    ASSERT_TRUE(ads->showAd(PlatformBridge::kAdMainMenu));
    // Pressing button 1 gives the same four events that a click followed by a dismissal gave
    // above.
    closeTopAd(1);
    EXPECT_EQ(analytics.events,
              (std::vector<std::string>{"AD2_AllClick", "AD2_MainClick", "AD2_AllShow", "AD2_MainShow"}));
}

} // namespace
