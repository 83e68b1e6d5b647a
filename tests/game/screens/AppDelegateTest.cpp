/*
 * Launches AppDelegate on off-screen EGL surfaces and checks what a launch sets up: the director
 * and its view, the resolution code, the frame interval, the display link, texture settings, the
 * run counter, the common sprite sheet and a first scene holding a Loading hub. Other tests vary
 * the window size and platform scale, and make a launch fail. Activation tests call
 * applicationDidBecomeActive on a delegate that never ran, for the rating reward and for resuming
 * a paused director. launch() returns the stdout of run() so tests can look for log lines.
 */
#include "ScreensFixture.h"

#include "app/AppDelegate.h"
#include "screens/Loading.h"

#include "base/KSArray.h"
#include "nodes/KSScene.h"
#include "save/UsersData.h"
#include "textures/KSTexture2D.h"

namespace {

class FailingLaunch : public AppDelegate {
public:
    // Returning false lets run() be tested on the failed-launch path.
    bool applicationDidFinishLaunching() override { return false; }
};

class AppDelegateTest : public ScreensTest {
protected:
    // Launches on an off-screen window of that size, the director's content
    // scale set as a platform would before; the log of the launch.
    std::string launch(int width, int height, float platformScale = 1.0f)
    {
        surface.reset(kestrel::KSEGLHeadlessSurface::create(width, height));
        if (!surface) {
            ADD_FAILURE() << "no headless EGL context";
            // With no surface the test fails without launching, and director is not set by this
            // call.
            return "";
        }
        app = std::make_unique<AppDelegate>();
        // Set before run(), as a platform would, so the launch sees the scale it must adjust.
        kestrel::KSDirector::sharedDirector()->setContentScaleFactor(platformScale);
        testing::internal::CaptureStdout();
        app->run();
        director = kestrel::KSDirector::sharedDirector();
        return testing::internal::GetCapturedStdout();
    }

    void shutDown()
    {
        // The cases loop calls this after each launch, so the next launch starts with no director.
        endDirector();
        app.reset();
    }

    void TearDown() override
    {
        if (director)
            shutDown();
        ScreensTest::TearDown();
    }

    std::unique_ptr<AppDelegate> app;
};

TEST_F(AppDelegateTest, LaunchPreparesTheGameAndRunsTheLaunchHub)
{
    launch(960, 640);
    ASSERT_NE(director, nullptr);
    EXPECT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(CPlatfromSizeAdapter::resolutionCode(), 9);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    ASSERT_TRUE(kestrel::KSDirectorCaller::exists());
    EXPECT_TRUE(kestrel::KSDirectorCaller::sharedDirectorCaller()->hasDisplayLink());
    EXPECT_TRUE(kestrel::KSTexture2D::PVRImagesHavePremultipliedAlphaEnabled());
    // The launch hub set full colour back for its picture.
    EXPECT_EQ(kestrel::KSTexture2D::defaultAlphaPixelFormat(), kestrel::kKSTexture2DPixelFormat_RGBA8888);

    DataModel* model = DataModel::getModel();
    EXPECT_EQ(model->usersData->runsTick, 1);
    // Counted in memory only; the next save stores it.
    EXPECT_EQ(kestrel::KSUserDefault::sharedUserDefault()->getIntegerForKey("runsTick", 0), 0);

    // The common sheet was read with the settings' key and survives purges.
    kestrel::KSSpriteFrameCache* frames = kestrel::KSSpriteFrameCache::sharedSpriteFrameCache();
    frames->removeUnusedSpriteFrames();
    kestrel::KSTextureCache::sharedTextureCache()->removeUnusedTextures();
    // The purges run first, so each common frame found afterwards is one the cache keeps.
    for (const FrameSize& f : commonFrames())
        EXPECT_NE(frames->spriteFrameByName(f.name), nullptr) << f.name;

    frame();
    kestrel::KSScene* first = director->getRunningScene();
    ASSERT_NE(first, nullptr);
    // The launch hub is the running scene's first child.
    auto* hub = dynamic_cast<Loading*>(static_cast<kestrel::KSNode*>(first->getChildren()->objectAtIndex(0)));
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->getTargetType(), 1);
}

TEST_F(AppDelegateTest, ContentScaleByFrameSizeAndUnknownSizesStillLaunch)
{
    // A small window's surface has only the window's pixels: one pixel per
    // point, unless the platform already doubled the scale.
    struct Case {
        int width;
        int height;
        float platformScale;
        float scale;
        // 1334x750 on scale 2 falls back to 1 because the surface has only the window's pixels;
        // 480x320 on scale 2 keeps 2, and no log line is checked for it.
        const char* logLine;
    } cases[] = {
        {960, 640, 1, 1, "not enableRetinaDisplay"}, {1024, 768, 1, 1, "not enableRetinaDisplay"},
        {800, 600, 1, 1, "not enableRetinaDisplay"}, {1334, 750, 2, 1, "not enableRetinaDisplay"},
        {480, 320, 1, 1, "not support 2x disaple"},  {899, 599, 1, 1, "not support 2x disaple"},
        {720, 480, 1, 1, "not support 2x disaple"},  {480, 320, 2, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " on " +
                     std::to_string(c.platformScale));
        const std::string log = launch(c.width, c.height, c.platformScale);
        ASSERT_NE(director, nullptr);
        EXPECT_EQ(director->getContentScaleFactor(), c.scale);
        if (c.logLine) {
            EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
        }
        EXPECT_TRUE(kestrel::KSDirectorCaller::sharedDirectorCaller()->hasDisplayLink());
        // Sizes with no resolution code still launch with a display link, and only those sizes log
        // "not Support Display".
        EXPECT_EQ(log.find("not Support Display") != std::string::npos,
                  CPlatfromSizeAdapter::codeForSize(c.width, c.height) == 0);
        shutDown();
    }
}

TEST_F(AppDelegateTest, FailedLaunchStartsNoLoop)
{
    FailingLaunch failing;
    failing.run();
    // Either no caller was made or it has no display link.
    EXPECT_TRUE(!kestrel::KSDirectorCaller::exists() ||
                !kestrel::KSDirectorCaller::sharedDirectorCaller()->hasDisplayLink());
}

class ActivationTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        startDirector(960, 640);
        // Built with nullptr and never run, so only the activation handlers are exercised, on a
        // director started at 960x640.
        app = std::make_unique<AppDelegate>(nullptr);
    }
    void TearDown() override
    {
        app.reset();
        ScreensTest::TearDown();
    }
    std::unique_ptr<AppDelegate> app;
};

TEST_F(ActivationTest, RatingRewardOnlyAfterTwelveSecondsAway)
{
    // At opened level 5, less than 12 s away keeps rated unchanged. Opened 10 or 20 set rated to 1
    // or 2 with no gems. 12 s away at opened 5 sets rated to 2 and pays 200 gems.
    struct Case {
        int opened;
        double away;
        double ratedAfter; // negative: the stored time stays
        int gems;
    } cases[] = {
        {5, 11.9, -1, 0}, {10, 11.9, 1, 0}, {20, 11.9, 2, 0}, {5, 12.0, 2, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.opened) + " " + std::to_string(c.away));
        UsersData* user = DataModel::getModel()->usersData;
        user->setOpenedLevel(c.opened, false);
        // rated holds the moment the player left, that many seconds before now.
        const double left = static_cast<double>(now()) - c.away;
        user->rated = left;
        const int gemsBefore = user->getDiamond();
        app->applicationDidBecomeActive();
        EXPECT_DOUBLE_EQ(user->rated, c.ratedAfter < 0 ? left : c.ratedAfter);
        EXPECT_EQ(user->getDiamond() - gemsBefore, c.gems);
        // Later activations pay nothing more.
        app->applicationDidBecomeActive();
        EXPECT_EQ(user->getDiamond() - gemsBefore, c.gems);
        // What the activation settled is in the save.
        restartStore();
        // Restarting the store and purging the model makes the next model read the files again.
        DataModel::purgeModel();
        user = DataModel::getModel()->usersData;
        EXPECT_DOUBLE_EQ(user->rated, c.ratedAfter < 0 ? left : c.ratedAfter);
        EXPECT_EQ(user->getDiamond() - gemsBefore, c.gems);
    }
}

TEST_F(ActivationTest, ResumesThePausedDirector)
{
    director->pause();
    app->applicationDidBecomeActive();
    EXPECT_FALSE(director->isPaused());
}

} // namespace
