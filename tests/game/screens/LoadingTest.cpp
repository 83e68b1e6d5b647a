/*
 * Tests the Loading hub scene. Each screen builder in SceneBuilders is replaced by
 * recordingBuilder, which appends its type to g_built and tags the scene it returns, so a test can
 * read which target was built and in what order. framesUntilBuilt drives frames until the first
 * entry appears and reports how many frames that took. The tests cover the type-to-builder
 * mapping, an unknown type, a refused battle, build timing with paused timers, the texture purge
 * flag, the star-loss picture and its timing, and the launch picture.
 */
#include "ScreensFixture.h"

#include "screens/Loading.h"
#include "screens/NoticeDlg.h"
#include "screens/SceneBuilders.h"

#include "base/KSArray.h"
#include "core/KSScheduler.h"
#include "nodes/KSScene.h"
#include "save/UsersData.h"
#include "sprites/KSSprite.h"
#include "textures/KSTexture2D.h"

namespace {

// Shared by every builder; it is cleared in SetUp and again before each case of a loop.
std::vector<int> g_built;

// The template argument serves both as the recorded entry and as the scene's tag, so the running
// scene's tag tells which builder made it.
template <int Type> kestrel::KSScene* recordingBuilder()
{
    g_built.push_back(Type);
    kestrel::KSScene* scene = kestrel::KSScene::create();
    scene->setTag(Type);
    return scene;
}

// Records the battle's entry 2 like the recording builder, but returns nullptr to stand for a
// refused build.
kestrel::KSScene* refusedBattle()
{
    g_built.push_back(2);
    return nullptr;
}

class LoadingTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        g_built.clear();
        // No builder is set for type 4 or type 7.
        SceneBuilders::set(SceneBuilders::kMainMenu, &recordingBuilder<1>);
        SceneBuilders::set(SceneBuilders::kBattle, &recordingBuilder<2>);
        SceneBuilders::set(SceneBuilders::kLevelSelection, &recordingBuilder<3>);
        SceneBuilders::set(SceneBuilders::kRecommend, &recordingBuilder<5>);
        SceneBuilders::set(SceneBuilders::kHelp, &recordingBuilder<6>);
    }

    void TearDown() override
    {
        // Clearing each slot keeps later tests from calling these builders.
        for (int type : {1, 2, 3, 5, 6})
            SceneBuilders::set(type, nullptr);
        ScreensTest::TearDown();
    }

    // The Loading layer is expected as the hub scene's first child; with no children, or a
    // different first child, this returns nullptr.
    Loading* hubOf(kestrel::KSScene* scene)
    {
        kestrel::KSArray* children = scene->getChildren();
        return children && children->count() ? dynamic_cast<Loading*>(static_cast<kestrel::KSNode*>(children->objectAtIndex(0)))
                                             : nullptr;
    }

    // Frames drawn until a target was built; -1 when none within the limit.
    int framesUntilBuilt(int limit, double dt = 1.0 / 60)
    {
        // Counting starts at 1, so the result is the number of frames drawn: a build on the fifth
        // frame returns 5.
        for (int i = 1; i <= limit; ++i) {
            frame(dt);
            if (!g_built.empty())
                return i;
        }
        return -1;
    }

    // Writes an encoded PNG into the resource folder, so the texture cache and the launch scene
    // can load it by name.
    void writePicture(const std::string& name, int width, int height)
    {
        Picture picture(width, height);
        const std::vector<unsigned char> png = picture.encodePng();
        writeFile(resourceFile(name), std::string(png.begin(), png.end()));
    }
};

TEST_F(LoadingTest, EachTypeBuildsItsScreen)
{
    startDirector(960, 640);
    // Each row is a requested type followed by the builder expected to run; type 8 is expected to
    // use level selection's builder, 3.
    const int types[][2] = {{1, 1}, {2, 2}, {3, 3}, {5, 5}, {6, 6}, {8, 3}};
    for (const auto& row : types) {
        SCOPED_TRACE(row[0]);
        g_built.clear();
        kestrel::KSScene* hub = Loading::scene(row[0], false);
        ASSERT_NE(hub, nullptr);
        // The first case starts the director; later cases replace the running scene.
        if (director->getRunningScene())
            director->replaceScene(hub);
        else
            director->runWithScene(hub);
        ASSERT_GT(framesUntilBuilt(10), 0);
        EXPECT_EQ(g_built, std::vector<int>{row[1]});
        // The built scene becomes the running scene one frame after it is built.
        frame();
        ASSERT_NE(director->getRunningScene(), nullptr);
        EXPECT_EQ(director->getRunningScene()->getTag(), row[1]);
    }
}

TEST_F(LoadingTest, UnknownTypeLogsAndStays)
{
    startDirector(960, 640);
    kestrel::KSScene* hub = Loading::scene(7, false);
    director->runWithScene(hub);
    testing::internal::CaptureStdout();
    // Type 7 has no builder, so ten frames pass without a build, and the captured output must
    // contain the log line.
    EXPECT_EQ(framesUntilBuilt(10), -1);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Loading scene type is exist : 7"), std::string::npos);
    EXPECT_EQ(director->getRunningScene(), hub);
}

TEST_F(LoadingTest, RefusedBattleFallsBackToLevelSelectionWithANotice)
{
    startDirector(960, 640);
    SceneBuilders::set(SceneBuilders::kBattle, &refusedBattle);
    director->runWithScene(Loading::scene(SceneBuilders::kBattle, false));
    ASSERT_GT(framesUntilBuilt(10), 0);
    // Two more frames let the fallback replace the scene and add its notice.
    frame();
    frame();
    // The refused battle is followed by a build of level selection.
    EXPECT_EQ(g_built, (std::vector<int>{2, 3}));
    kestrel::KSScene* running = director->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->getTag(), 3) << "not left on the loading picture";
    int notices = 0;
    kestrel::KSObject* child = nullptr;
    KS_ARRAY_FOREACH(running->getChildren(), child)
    notices += dynamic_cast<NoticeDlg*>(child) != nullptr;
    EXPECT_EQ(notices, 1);
}

TEST_F(LoadingTest, PlainVariantBuildsOnTheFifthUpdateEvenWithTimersPaused)
{
    startDirector(960, 640);
    director->runWithScene(Loading::scene(1, false));
    // Timers are paused after the hub is set up, so the count shows that the build does not depend
    // on scheduled timers.
    director->getScheduler()->m_bPauseTimers = 1;
    // The first frame only enters the scene.
    frame();
    EXPECT_EQ(framesUntilBuilt(10), 5);
    // The pause is cleared so later tests do not start with paused timers.
    director->getScheduler()->m_bPauseTimers = 0;
}

TEST_F(LoadingTest, PurgeFollowsTheKeepTexturesFlagAndClearsIt)
{
    startDirector(960, 640);
    writePicture("stray.png", 8, 8);
    kestrel::KSTextureCache* textures = kestrel::KSTextureCache::sharedTextureCache();
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        g_built.clear();
        // The texture is added again on every pass, because the false case purges it.
        ASSERT_NE(textures->addImage("stray.png"), nullptr);
        model->keepTextures = keep;
        kestrel::KSScene* hub = Loading::scene(3, false);
        if (director->getRunningScene())
            director->replaceScene(hub);
        else
            director->runWithScene(hub);
        ASSERT_GT(framesUntilBuilt(10), 0);
        // true keeps the texture through the hub's purge and false drops it, while the flag reads
        // false afterwards in both cases.
        EXPECT_EQ(textures->textureForKey("stray.png") != nullptr, keep);
        EXPECT_FALSE(model->keepTextures);
    }
}

TEST_F(LoadingTest, StarLossShowsTheStarsLeftAndTheLostOne)
{
    startDirector(960, 640);
    for (int left : {0, 4}) {
        SCOPED_TRACE(left);
        // Full refill 2000 s away leaves no star; 100 s away leaves four.
        model->usersData->gameWaitTime = static_cast<double>(now() + (left == 0 ? 2000 : 100));
        ASSERT_EQ(model->usersData->getLifeStars(), left);
        // The true argument asks for the star-loss variant, which the plain-variant test above
        // does not use.
        kestrel::KSScene* hub = Loading::scene(2, true);
        Loading* loading = hubOf(hub);
        ASSERT_NE(loading, nullptr);
        kestrel::KSArray* slots = loading->getPicture()->getChildren();
        // Five slots, plus the stars left, plus the lost one: 0 left gives 6 children and 4 left
        // gives 10.
        ASSERT_EQ(slots->count(), static_cast<uint32_t>(5 + left + 1));
        int full = 0;
        kestrel::KSNode* lost = nullptr;
        for (uint32_t i = 0; i < slots->count(); ++i) {
            auto* star = static_cast<kestrel::KSNode*>(slots->objectAtIndex(i));
            EXPECT_EQ(star->getPosition().y, 380.0f);
            // The full stars are those at scale 0.5, and the last of them in child order is taken
            // as the lost one.
            if (star->getScale() == 0.5f) {
                ++full;
                lost = star;
            }
        }
        EXPECT_EQ(full, left + 1);
        ASSERT_NE(lost, nullptr);
        // For 0 stars left the lost star sits at x 387; for 4 left it sits at 387 + 81 * 4 = 711.
        EXPECT_EQ(lost->getPosition().x, 387.0f + 81.0f * left);
        // Never shown: its actions go with it.
        hub->cleanup();
    }
}

TEST_F(LoadingTest, StarLossBuildsTheTargetAfterItsAnimation)
{
    startDirector(960, 640);
    model->usersData->gameWaitTime = static_cast<double>(now() + 100);
    director->runWithScene(Loading::scene(2, true));
    const int frames = framesUntilBuilt(200);
    // At 60 frames a second, 1.6 to 1.7 s means the build lands between frame 96 and frame 102.
    EXPECT_GE(frames / 60.0, 1.6);
    EXPECT_LE(frames / 60.0, 1.7);
}

TEST_F(LoadingTest, LaunchPictureByScreenAndTargetAfterTwoSeconds)
{
    struct Case {
        int width;
        int height;
        bool adapted;
    } cases[] = {{480, 320, true}, {1024, 768, false}};
    writePicture("Default@2x.png", 64, 96);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        startDirector(c.width, c.height);
        // Setting RGBA4444 first shows that launchScene switches the default format to RGBA8888.
        kestrel::KSTexture2D::setDefaultAlphaPixelFormat(kestrel::kKSTexture2DPixelFormat_RGBA4444);
        kestrel::KSScene* hub = Loading::launchScene(1);
        EXPECT_EQ(kestrel::KSTexture2D::defaultAlphaPixelFormat(), kestrel::kKSTexture2DPixelFormat_RGBA8888);
        Loading* loading = hubOf(hub);
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->adaptsScene(), c.adapted);
        // The 480 x 320 screen uses the adapted launch scene, drawn at half scale with its picture
        // turned -90 degrees.
        EXPECT_EQ(hub->getScale(), c.adapted ? 0.5f : 1.0f);
        if (c.adapted) {
            ASSERT_NE(loading->getPicture(), nullptr);
            EXPECT_EQ(loading->getPicture()->getRotation(), -90.0f);
        } else {
            // No tablet picture in the folder: nothing shown, no crash.
            EXPECT_EQ(loading->getPicture(), nullptr);
        }
        g_built.clear();
        director->runWithScene(hub);
        const int frames = framesUntilBuilt(200);
        // 2.0 to 2.1 s means the build lands between frame 120 and frame 126.
        EXPECT_GE(frames / 60.0, 2.0);
        EXPECT_LE(frames / 60.0, 2.1);
        // Ending the director and running one main-loop pass shuts it down, so the next case's
        // startDirector begins afresh.
        director->end();
        director->mainLoop();
        director = nullptr;
    }
}

} // namespace
