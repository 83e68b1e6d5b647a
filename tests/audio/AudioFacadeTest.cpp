/*
 * Exercises the audio facade through its shared engine, using a temporary folder that holds two
 * MP3 tones: a short effect and a longer music track, found through a folder path resolver. Each
 * test starts from a reset audio session, a pushed pool and the FxPlusMusicIfNoOtherAudio
 * configuration. At teardown the facade is ended before the resolver is cleared and the pool
 * popped. Some tests end the facade first and install a loopback or deviceless opener, so the next
 * shared engine is built on that device. Checks go through the facade and also through the manager
 * and sound engine beneath it.
 */
#include "AudioFacade.h"
#include "AudioTestSupport.h"
#include "KsTempDir.h"
#include "base/KSPoolManager.h"
#include "core/KSDirector.h"
#include "core/KSScheduler.h"
#include "platform/AudioFacade.h"
#include "platform/KAAudioManager.h"
#include "platform/KAAudioSession.h"
#include "platform/KAFolderPathResolver.h"
#include "platform/KALongAudioSource.h"
#include "platform/KASoundEngine.h"

#include <AL/alc.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using KestrelAudio::kKASourceNone;
using KestrelAudio::kKASourceRefused;
namespace platform = KestrelAudio::platform;

namespace {

class AudioFacadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The facade joins the director's scheduler; make the director (and
        // its pool) before this test's own pool.
        kestrel::KSDirector::sharedDirector();
        kestrel::KSPoolManager::sharedPoolManager()->push();
        platform::KAAudioSession::sharedInstance()->reset();
        platform::KAAudioManager::configure(platform::kKAAudioManagerFxPlusMusicIfNoOtherAudio);
        // The shell is used only to make the nested Music/Items folder; the test stops at once if
        // it fails.
        ASSERT_EQ(0, system(("mkdir -p '" + dir.file("Music/Items") + "'").c_str()));
        // Pop.mp3 is mono with 4410 frames at 44100 Hz, so it lasts 0.1 s; BGMusic.mp3 is stereo
        // and lasts one second.
        ASSERT_TRUE(audiotest::writeMp3Tone(dir.file("Music/Items/Pop.mp3"), 1, 44100, 4410));
        ASSERT_TRUE(audiotest::writeMp3Tone(dir.file("Music/BGMusic.mp3"), 2, 44100, 44100));
        // Installed so relative paths such as Music/Items/Pop.mp3 resolve inside the temporary
        // folder.
        platform::KAPathResolver::setShared(&resolver);
    }
    void TearDown() override
    {
        // The facade ends first, while the resolver and pool it was created under still exist; the
        // session reset then clears any interruption or category a test left behind.
        platform::AudioFacade::end();
        platform::KAPathResolver::setShared(nullptr);
        platform::KAAudioSession::sharedInstance()->reset();
        kestrel::KSPoolManager::sharedPoolManager()->pop();
    }

    KsTempDir dir;
    platform::KAFolderPathResolver resolver{dir.path()};
    KestrelAudio::AudioFacade* facade = KestrelAudio::AudioFacade::sharedEngine();
};

TEST_F(AudioFacadeTest, MusicVolumeIsClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is expected to be stored as 1.0, while out-of-range values clamp to the nearer end: 1.5
    // gives 1.0 and -0.2 gives 0.0.
    const struct {
        float given;
        float stored;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {nan, 1.0f}, {0.35f, 0.35f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.given);
        // Written through the fixture's pointer and read back through a fresh sharedEngine() call,
        // so both must name the same object.
        facade->setBackgroundMusicVolume(testCase.given);
        EXPECT_FLOAT_EQ(testCase.stored, platform::AudioFacade::sharedEngine()->backgroundMusicVolume());
    }
}

TEST_F(AudioFacadeTest, EffectLoadsOnceAndPlaysOnTwoVoices)
{
    EXPECT_EQ(facade, KestrelAudio::AudioFacade::sharedEngine());
    const uint32_t first = facade->playEffect("Music/Items/Pop.mp3", false);
    const uint32_t second = facade->playEffect("Music/Items/Pop.mp3", false);
    EXPECT_NE(kKASourceRefused, first);
    EXPECT_NE(kKASourceNone, first);
    EXPECT_NE(kKASourceRefused, second);
    EXPECT_NE(first, second);
    platform::KASoundEngine* engine = platform::AudioFacade::sharedEngine()->soundEngine();
    // Only buffer 0 exists after two plays, so the second play reused the buffer the first one
    // loaded instead of making another.
    EXPECT_TRUE(engine->validateBufferId(0));
    EXPECT_FALSE(engine->validateBufferId(1));
}

TEST_F(AudioFacadeTest, MissingEffectIsRefusedEveryTime)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each of three calls, and a null path after them, gets the same value back.
        EXPECT_EQ(0xFEEDBABu, facade->playEffect("Music/Items/Nothing.mp3", false));
    }
    EXPECT_EQ(0xFEEDBABu, facade->playEffect(nullptr, false));
    // The failed loads leave the next good file its slot.
    EXPECT_NE(kKASourceRefused, facade->playEffect("Music/Items/Pop.mp3", false));
    // Buffer 0 rather than a later index: none of the four failed calls created a buffer.
    EXPECT_TRUE(platform::AudioFacade::sharedEngine()->soundEngine()->validateBufferId(0));
}

TEST_F(AudioFacadeTest, MusicPlaysPausesAndResumes)
{
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
    facade->playBackgroundMusic("Music/BGMusic.mp3", true);
    EXPECT_TRUE(facade->isBackgroundMusicPlaying());
    facade->pauseBackgroundMusic();
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
    facade->resumeBackgroundMusic();
    EXPECT_TRUE(facade->isBackgroundMusicPlaying());
    facade->stopBackgroundMusic();
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
    // A missing music file leaves nothing playing; the pause and resume after it are called only
    // to show they return.
    facade->playBackgroundMusic("Music/None.mp3", true);
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
    facade->pauseBackgroundMusic();
    facade->resumeBackgroundMusic();
}

TEST_F(AudioFacadeTest, CountCapHooksDoNothing)
{
    // The count cap reports as off, and recycling with nothing to recycle still leaves a later
    // effect playable.
    EXPECT_FALSE(facade->isEffectCountCapped());
    facade->recycleEffects();
    EXPECT_NE(kKASourceRefused, facade->playEffect("Music/Items/Pop.mp3", false));
}

TEST_F(AudioFacadeTest, MuteSwitchPassesOnlyChanges)
{
    platform::AudioFacade* engine = platform::AudioFacade::sharedEngine();
    platform::KAAudioManager* manager = engine->audioManager();
    // The manager is muted directly, behind the facade; the facade only forwards a mute value that
    // differs from the one it last stored, so only the true-then-false pair below reaches the
    // manager.
    manager->setMute(true);
    engine->setMute(false); // equal to the facade's own value: not passed on
    EXPECT_TRUE(manager->mute());
    engine->setMute(true);
    engine->setMute(false);
    EXPECT_FALSE(manager->mute());
    engine->setEffectsVolume(0.25f);
    EXPECT_FLOAT_EQ(0.25f, engine->effectsVolume());
}

TEST_F(AudioFacadeTest, FrameLoopReportsTheEndOfMusic)
{
    // Ends the engine made at fixture construction, so the next sharedEngine() call builds a new
    // one on the loopback device installed just below.
    platform::AudioFacade::end();
    audiotest::LoopbackDeviceOpener loopback;
    audiotest::ScopedDeviceOpener installed(&loopback);
    platform::AudioFacade* engine = platform::AudioFacade::sharedEngine();
    int finished = 0;
    engine->audioManager()->setBackgroundMusicCompletionListener(this, [&]() { ++finished; });
    facade->playBackgroundMusic("Music/Items/Pop.mp3", false);
    EXPECT_TRUE(facade->isBackgroundMusicPlaying());
    // Renders half a second, five times the 0.1 s clip, so the music has ended on the device, yet
    // no completion is reported until the director's scheduler runs one frame.
    loopback.render(44100 / 2);
    EXPECT_EQ(0, finished);
    kestrel::KSDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
    EXPECT_EQ(1, finished);
    // Ended while the loopback opener is still installed, so the engine closes before the opener
    // object leaves scope.
    platform::AudioFacade::end();
}

TEST_F(AudioFacadeTest, EffectPlayedDuringAnInterruptionRestoresTheDevice)
{
    platform::AudioFacade* engine = platform::AudioFacade::sharedEngine();
    // A sleeper that does nothing removes the waits between activation retries.
    engine->audioManager()->setSleeper([](double) {});
    EXPECT_NE(kKASourceNone, facade->playEffect("Music/Items/Pop.mp3", false));
    platform::KAAudioSession::sharedInstance()->beginInterruption();
    ASSERT_EQ(nullptr, alcGetCurrentContext());
    // A file not loaded yet cannot be loaded without the device.
    EXPECT_EQ(kKASourceRefused, facade->playEffect("Music/BGMusic.mp3", false));
    EXPECT_EQ(nullptr, alcGetCurrentContext());
    // An effect already loaded gives no source during the interruption, but the call makes the
    // sound engine's context current again, so the next play gets a real source.
    EXPECT_EQ(kKASourceNone, facade->playEffect("Music/Items/Pop.mp3", false));
    EXPECT_EQ(engine->soundEngine()->openALContext(), alcGetCurrentContext());
    EXPECT_NE(kKASourceNone, facade->playEffect("Music/Items/Pop.mp3", false));
}

TEST_F(AudioFacadeTest, SilentMachineRunsOnWithoutSound)
{
    platform::AudioFacade::end();
    audiotest::NoDeviceOpener noDevice;
    audiotest::ScopedDeviceOpener installed(&noDevice);
    // With no output device, effects are refused and music never reports playing; every later
    // music call must simply return.
    EXPECT_EQ(kKASourceRefused, facade->playEffect("Music/Items/Pop.mp3", false));
    facade->playBackgroundMusic("Music/BGMusic.mp3", true);
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
    facade->setBackgroundMusicVolume(0.5f);
    facade->pauseBackgroundMusic();
    facade->resumeBackgroundMusic();
    facade->stopBackgroundMusic();
    platform::AudioFacade::end();
}

} // namespace
