/*
 * Checks the application's launch path, the frame driver it starts, pacing under pause and resume,
 * the language taken from the locale, the device setting and the rule of a single instance. A test
 * application counts its launch and become-active calls and, when told to launch, gives the shared
 * director a headless view and a 1/60 s animation interval. The fixture installs a manual clock so
 * that each driver refresh can be paired with a 1/60 s advance, and afterwards destroys the driver
 * and ends the director.
 */
#include "core/KSDirector.h"
#include "core/KSHeadlessView.h"
#include "core/KSManualClock.h"
#include "core/KSTime.h"
#include "platform/KSApplication.h"
#include "platform/KSDirectorCaller.h"
#include "support/KSSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace kestrel;

namespace {

class TestApplication : public KSApplication {
public:
    explicit TestApplication(bool launches) : m_launches(launches) {}

    bool applicationDidFinishLaunching() override
    {
        ++launchCalls;
        // A refused launch returns before any view exists, which the first test relies on to see
        // that no display link is started.
        if (!m_launches)
            return false;
        KSDirector* director = KSDirector::sharedDirector();
        director->setOpenGLView(new KSHeadlessView());
        director->setAnimationInterval(1.0 / 60);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationDidBecomeActive() override { ++activeCalls; }

    int launchCalls = 0;
    int activeCalls = 0;

private:
    bool m_launches;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { KSTime::setClock(&clock); }
    void TearDown() override
    {
        // Checked first because only tests that launched created the driver, and
        // sharedDirectorCaller would otherwise build a new one.
        if (KSDirectorCaller::exists())
            KSDirectorCaller::destroy();
        KSDirector* director = KSDirector::sharedDirector();
        director->end();
        director->mainLoop();
        KSTime::setClock(nullptr);
    }

    KSManualClock clock;
};

TEST_F(ApplicationTest, FailedLaunchStartsNoFrameLoop)
{
    TestApplication app(false);
    // Constructing the application registers it as the shared instance.
    EXPECT_EQ(KSApplication::sharedApplication(), &app);
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.launchCalls, 1);
    EXPECT_FALSE(KSDirectorCaller::exists() && KSDirectorCaller::sharedDirectorCaller()->hasDisplayLink());
}

TEST_F(ApplicationTest, LaunchStartsTheDriverWhichRunsTheDirector)
{
    TestApplication app(true);
    EXPECT_EQ(app.run(), 0);
    KSDirectorCaller* caller = KSDirectorCaller::sharedDirectorCaller();
    ASSERT_TRUE(caller->hasDisplayLink());
    // An interval of 1/60 s maps to one refresh per frame.
    EXPECT_EQ(caller->getInterval(), 1);
    for (int i = 0; i < 3; ++i) {
        clock.advance(1.0 / 60);
        caller->refresh();
    }
    EXPECT_EQ(KSDirector::sharedDirector()->getTotalFrames(), 3u);
    app.notifyDidBecomeActive();
    EXPECT_EQ(app.activeCalls, 1);
}

TEST_F(ApplicationTest, PauseSlowsTheDriverToFourFramesASecondAndResumeRestoresIt)
{
    TestApplication app(true);
    app.run();
    KSDirector* director = KSDirector::sharedDirector();
    KSDirectorCaller* caller = KSDirectorCaller::sharedDirectorCaller();

    // The second pause leaves the interval as the first one set it: 15 refreshes per frame, so 60
    // refreshes give 60 / 15 = 4 frames.
    director->pause();
    director->pause();
    EXPECT_EQ(caller->getInterval(), 15);
    const uint32_t framesBefore = director->getTotalFrames();
    for (int i = 0; i < 60; ++i) {
        clock.advance(1.0 / 60);
        caller->refresh();
    }
    EXPECT_EQ(director->getTotalFrames() - framesBefore, 4u);

    director->resume();
    EXPECT_EQ(caller->getInterval(), 1);
    // Resume restores both the driver's single-refresh interval and the director's 1/60 s
    // interval.
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
}

TEST(KSApplication, LanguageFromTheLocaleTable)
{
    // Only the language part before '_', '.', '-' or '@' is expected to count; sv, the C locale,
    // an empty string and null all give English.
    const struct {
        const char* locale;
        KSLanguageType language;
    } table[] = {
        {"zh_CN.UTF-8", kLanguageChinese}, {"pt_BR", kLanguagePortuguese}, {"sv_SE", kLanguageEnglish},
        {"ja", kLanguageJapanese},         {"C", kLanguageEnglish},         {"", kLanguageEnglish},
        {nullptr, kLanguageEnglish},       {"de-AT@euro", kLanguageGerman},
    };
    for (const auto& row : table)
        EXPECT_EQ(KSApplication::languageFromLocale(row.locale), row.language) << (row.locale ? row.locale : "null");
}

TEST(KSApplication, LanguageComesFromTheFirstLocaleVariableSet)
{
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    bool had[3];
    // The three variables are saved and cleared first so the host environment cannot sway the
    // result, and they are put back at the end.
    for (int i = 0; i < 3; ++i) {
        const char* value = std::getenv(names[i]);
        had[i] = value != nullptr;
        saved[i] = value ? value : "";
        unsetenv(names[i]);
    }
    TestApplication app(false);
    EXPECT_EQ(app.getCurrentLanguage(), kLanguageEnglish);
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(app.getCurrentLanguage(), kLanguageFrench);
    // LC_MESSAGES set next to LANG wins, as it comes earlier in the order LC_ALL, LC_MESSAGES,
    // LANG.
    setenv("LC_MESSAGES", "ko_KR", 1);
    EXPECT_EQ(app.getCurrentLanguage(), kLanguageKorean);
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            setenv(names[i], saved[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

TEST(KSApplication, DeviceSettingChoosesTheTargetPlatform)
{
    TestApplication app(false);
    KSSettings::shared()->loadText(R"({"device": "phone"})");
    EXPECT_EQ(app.getTargetPlatform(), kTargetPhone);
    KSSettings::shared()->loadText(R"({"device": "tablet"})");
    EXPECT_EQ(app.getTargetPlatform(), kTargetTablet);
    // Purging drops the loaded settings so that other tests see none of them.
    KSSettings::purge();
}

TEST(KSApplicationDeathTest, SecondApplicationStopsTheProcess)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Building a second application while the first is alive is expected to abort with the
    // assertion text given below.
    EXPECT_DEATH(
        {
            TestApplication first(false);
            TestApplication second(false);
        },
        "! sm_pSharedApplication");
}

} // namespace
