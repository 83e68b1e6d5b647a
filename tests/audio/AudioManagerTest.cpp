/*
 * Tests the platform audio manager, its background music channel and the audio session it drives,
 * using two MP3 tones made for each test. Each test gets a pushed pool, a reset session and the
 * FxPlusMusicIfNoOtherAudio configuration. The shared manager is ended at teardown so the next
 * test creates it anew. Interruptions and app notifications are raised through the session and the
 * notification center. The manager's reactions are read back through its channels, its sound
 * engine and the current OpenAL context. A loopback subclass renders real output, so loop counts,
 * stopping and muting can be checked by level.
 */
#include "AudioTestSupport.h"
#include "KsTempDir.h"
#include "base/KSPoolManager.h"
#include "platform/KAAudioManager.h"
#include "platform/KAAudioSession.h"
#include "platform/KALongAudioSource.h"
#include "platform/KAMusicPlayer.h"
#include "platform/KANotificationCenter.h"
#include "platform/KASoundEngine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KestrelAudio::platform;

namespace {

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kestrel::KSPoolManager::sharedPoolManager()->push();
        KAAudioSession::sharedInstance()->reset();
        KAAudioManager::configure(kKAAudioManagerFxPlusMusicIfNoOtherAudio);
        music = dir.file("music.mp3");
        other = dir.file("other.mp3");
        // music is stereo and one second long; other is mono and half a second, both at 44100 Hz.
        ASSERT_TRUE(audiotest::writeMp3Tone(music, 2, 44100, 44100));
        ASSERT_TRUE(audiotest::writeMp3Tone(other, 1, 44100, 22050));
    }
    void TearDown() override
    {
        KAAudioManager::end();
        KAAudioSession::sharedInstance()->reset();
        kestrel::KSPoolManager::sharedPoolManager()->pop();
    }

    KsTempDir dir;
    std::string music;
    std::string other;
};

// Each row sets other audio and then the mode; manager and session must both report the row's
// category, and music must be allowed only where the row says. The table expects mode 7 to act
// like mode 2, and mode -1 like mode 0.
TEST_F(AudioManagerTest, ModeChoosesCategoryAndMusicPermission)
{
    struct Case {
        int mode;
        bool otherAudio;
        const char* category;
        bool music;
    };
    const Case cases[] = {
        {0, false, AVAudioSessionCategoryAmbient, false},
        {0, true, AVAudioSessionCategoryAmbient, false},
        {1, true, AVAudioSessionCategorySoloAmbient, true},
        {2, false, AVAudioSessionCategorySoloAmbient, true},
        {2, true, AVAudioSessionCategoryAmbient, false},
        {3, true, AVAudioSessionCategoryPlayback, true},
        {4, true, AVAudioSessionCategoryPlayAndRecord, true},
        {7, false, AVAudioSessionCategorySoloAmbient, true},
        {7, true, AVAudioSessionCategoryAmbient, false},
        {-1, true, AVAudioSessionCategoryAmbient, false},
    };
    KAAudioManager* manager = KAAudioManager::sharedManager();
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << testCase.mode << " other " << testCase.otherAudio);
        // Set before the mode, because the category for modes such as 2 depends on whether other
        // audio is playing when the mode is applied.
        KAAudioSession::sharedInstance()->setOtherAudioPlaying(testCase.otherAudio);
        manager->setMode(testCase.mode);
        EXPECT_EQ(testCase.category, manager->audioSessionCategory());
        EXPECT_EQ(testCase.category, KAAudioSession::sharedInstance()->category());
        EXPECT_EQ(testCase.music, manager->willPlayBackgroundMusic());
    }
}

TEST_F(AudioManagerTest, SharedManagerIsMadeOnceInTheConfiguredModeAndAnnounced)
{
    int announced = 0;
    // The observer is added before the manager is first fetched, so the single initialisation
    // announcement is counted; two fetches must give one object and one announcement.
    KANotificationCenter::defaultCenter()->addObserver(this, kKAN_AudioManagerInitialised, [&]() { ++announced; });
    KAAudioManager::configure(kKAAudioManagerFxOnly);
    KAAudioManager* manager = KAAudioManager::sharedManager();
    EXPECT_EQ(manager, KAAudioManager::sharedManager());
    EXPECT_EQ(1, announced);
    EXPECT_EQ(kKAAudioManagerStateInitialised, KAAudioManager::sharedManagerState());
    EXPECT_FALSE(manager->willPlayBackgroundMusic());
    // The music channel is flagged as background music and channel 1 is not; in FxOnly channel 2
    // does not exist, and loading into channel -1 gives null.
    EXPECT_TRUE(manager->backgroundMusic()->backgroundMusic());
    EXPECT_FALSE(manager->audioSourceForChannel(1)->backgroundMusic());
    EXPECT_EQ(nullptr, manager->audioSourceForChannel(2));
    EXPECT_EQ(nullptr, manager->audioSourceLoad(music, -1));
    // Removed so the lambda, which refers to this test's local counter, cannot be called after the
    // test ends.
    KANotificationCenter::defaultCenter()->removeObserver(this);
}

TEST_F(AudioManagerTest, OtherAudioAtCreationLoadsMusicButKeepsItSilent)
{
    // Other audio is already playing when the manager is made, so the music file still gets a
    // player, but neither play nor a later resume makes it sound.
    KAAudioSession::sharedInstance()->setOtherAudioPlaying(true);
    KAAudioManager* manager = KAAudioManager::sharedManager();
    manager->playBackgroundMusic(music, true);
    EXPECT_NE(nullptr, manager->backgroundMusic()->audioSourcePlayer());
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->pauseBackgroundMusic();
    manager->resumeBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, SamePathRewindsTheSamePlayerAndAnotherReplacesIt)
{
    KAAudioManager* manager = KAAudioManager::sharedManager();
    manager->playBackgroundMusic(music, true);
    KAMusicPlayer* first = manager->backgroundMusic()->audioSourcePlayer();
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    // Looping play stores -1 loops; replaying the same path without looping keeps the player, sets
    // 0 loops and rewinds it from 0.5 s.
    EXPECT_EQ(-1, first->numberOfLoops());
    first->setCurrentTime(0.5);
    manager->playBackgroundMusic(music, false);
    EXPECT_EQ(first, manager->backgroundMusic()->audioSourcePlayer());
    EXPECT_EQ(0, first->numberOfLoops());
    EXPECT_LT(first->currentTime(), 0.25);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    // A different path puts a player for that file in place of the old one.
    manager->playBackgroundMusic(other, true);
    EXPECT_NE(nullptr, manager->backgroundMusic()->audioSourcePlayer());
    EXPECT_EQ(other, manager->backgroundMusic()->audioSourceFilePath());
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, MissingMusicLeavesEveryLaterCallHarmless)
{
    KAAudioManager* manager = KAAudioManager::sharedManager();
    manager->playBackgroundMusic(dir.file("missing.mp3"), true);
    KALongAudioSource* channel = manager->backgroundMusic();
    // State 1 with a null player is what the failed load leaves; every call below must return
    // without a player to act on.
    EXPECT_EQ(1, channel->state());
    EXPECT_EQ(nullptr, channel->audioSourcePlayer());
    manager->pauseBackgroundMusic();
    manager->resumeBackgroundMusic();
    manager->rewindBackgroundMusic();
    manager->stopBackgroundMusic();
    channel->setVolume(0.3f);
    channel->setNumberOfLoops(3);
    manager->setMute(true);
    manager->setEnabled(false);
    manager->setEnabled(true);
    manager->setMute(false);
    manager->playBackgroundMusic(dir.file("missing.mp3"), false);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    // A real file afterwards plays normally.
    manager->playBackgroundMusic(music, true);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, PauseResumeAndStopResume)
{
    KAAudioManager* manager = KAAudioManager::sharedManager();
    manager->playBackgroundMusic(music, true);
    manager->pauseBackgroundMusic();
    EXPECT_TRUE(manager->backgroundMusic()->paused());
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->resumeBackgroundMusic();
    EXPECT_FALSE(manager->backgroundMusic()->paused());
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    // After a stop, resume does not restart the music, unlike after a pause.
    manager->stopBackgroundMusic();
    manager->resumeBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());

    // While muted, resume does nothing either.
    manager->playBackgroundMusic(music, true);
    manager->pauseBackgroundMusic();
    manager->setMute(true);
    manager->resumeBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, MuteKeepsMusicSilentAndVolumesComeBackOnUnmute)
{
    KAAudioManager* manager = KAAudioManager::sharedManager();
    KALongAudioSource* channel = manager->backgroundMusic();
    channel->setVolume(0.4f); // stored before any file
    manager->setMute(true);
    EXPECT_TRUE(manager->soundEngine()->mute());
    // Playing while muted loads the file at volume 0 and leaves it silent; a volume set while
    // muted is held back until unmute, which restores 0.6 but does not start playback.
    manager->playBackgroundMusic(music, true);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(0.0f, channel->audioSourcePlayer()->volume());
    channel->setVolume(0.6f);
    EXPECT_FLOAT_EQ(0.0f, channel->audioSourcePlayer()->volume());
    manager->setMute(false);
    EXPECT_FLOAT_EQ(0.6f, channel->audioSourcePlayer()->volume());
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, DisablingPausesAndRewindsAndBlocksPlay)
{
    KAAudioManager* manager = KAAudioManager::sharedManager();
    manager->playBackgroundMusic(music, true);
    // Disabling must pause the music and rewind it to the start, and a play after it must stay
    // silent.
    manager->setEnabled(false);
    EXPECT_FALSE(manager->soundEngine()->enabled());
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    EXPECT_LT(manager->backgroundMusic()->audioSourcePlayer()->currentTime(), 0.01);
    manager->playBackgroundMusic(music, true);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, InterruptionRetriesActivationAndRestoresTheContext)
{
    KAAudioManager* manager = KAAudioManager::sharedManager();
    std::vector<double> sleeps;
    // Records each retry wait instead of sleeping, so the retry schedule can be compared exactly.
    manager->setSleeper([&](double seconds) { sleeps.push_back(seconds); });
    ALCcontext* context = manager->soundEngine()->openALContext();
    ASSERT_NE(nullptr, context);
    KAAudioSession* session = KAAudioSession::sharedInstance();

    manager->endInterruption(); // without a beginning: nothing
    EXPECT_EQ(0, session->activationAttempts());

    // With every activation failing, ending the interruption tries 11 times with ten 0.5 s sleeps
    // between tries, and the OpenAL context is still made current afterwards.
    session->failActivations(-1);
    session->beginInterruption();
    session->beginInterruption(); // handled once
    EXPECT_EQ(nullptr, alcGetCurrentContext());
    session->endInterruption();
    EXPECT_EQ(11, session->activationAttempts());
    EXPECT_EQ(std::vector<double>(10, 0.5), sleeps);
    EXPECT_EQ(context, alcGetCurrentContext());

    sleeps.clear();
    // Two failures and then success: three more attempts, two sleeps, and the session ends active.
    session->failActivations(2);
    session->beginInterruption();
    session->endInterruption();
    EXPECT_EQ(11 + 3, session->activationAttempts());
    EXPECT_EQ(2u, sleeps.size());
    EXPECT_TRUE(session->isActive());
}

TEST_F(AudioManagerTest, InterruptedMusicPlaysAgainAfterwards)
{
    KAAudioManager* manager = KAAudioManager::sharedManager();
    manager->setSleeper([](double) {});
    manager->playBackgroundMusic(music, true);
    // Music playing when the interruption begins stops for it and plays again when it ends.
    KAAudioSession::sharedInstance()->beginInterruption();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    KAAudioSession::sharedInstance()->endInterruption();
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, BadContextDuringAnInterruptionRestoresIt)
{
    KAAudioManager* manager = KAAudioManager::sharedManager();
    manager->setSleeper([](double) {});
    ALCcontext* context = manager->soundEngine()->openALContext();
    // The bad-context notification makes the engine's context current again, both outside an
    // interruption and while one the manager began is in progress.
    KANotificationCenter::defaultCenter()->postNotification(kKAN_BadAlContext);
    EXPECT_EQ(context, alcGetCurrentContext());
    manager->beginInterruption();
    KANotificationCenter::defaultCenter()->postNotification(kKAN_BadAlContext);
    EXPECT_EQ(context, alcGetCurrentContext());
}

TEST_F(AudioManagerTest, ResignBehaviourStopsAndResumesPlayingChannels)
{
    KAAudioManager* manager = KAAudioManager::sharedManager();
    // With StopPlay resign behaviour, resigning stops playing channels, marks them system-paused
    // and drops the session to the ambient category; becoming active restarts them, and
    // terminating stops them.
    manager->setResignBehavior(kKAAMRBStopPlay, true);
    manager->playBackgroundMusic(music, true);
    KANotificationCenter::defaultCenter()->postNotification(UIApplicationWillResignActiveNotification);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    EXPECT_TRUE(manager->backgroundMusic()->systemPaused());
    EXPECT_EQ(AVAudioSessionCategoryAmbient, KAAudioSession::sharedInstance()->category());
    KANotificationCenter::defaultCenter()->postNotification(UIApplicationDidBecomeActiveNotification);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    EXPECT_FALSE(manager->backgroundMusic()->systemPaused());
    KANotificationCenter::defaultCenter()->postNotification(UIApplicationWillTerminateNotification);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

// The opener is a member, so it is installed before any test body makes the manager and removed
// only after TearDown has ended it.
class MusicOutputTest : public AudioManagerTest {
protected:
    audiotest::LoopbackDeviceOpener loopback;
    audiotest::ScopedDeviceOpener installed{&loopback};

    // Frames are stereo, so the vector holds two samples per frame and the RMS covers both
    // channels.
    double renderedRms(int frames)
    {
        const std::vector<int16_t> samples = loopback.render(frames);
        return audiotest::rms(samples.data(), samples.size());
    }
};

TEST_F(MusicOutputTest, LoopCountsPlayTheFileThatManyTimesThenReportTheEnd)
{
    KAAudioManager* manager = KAAudioManager::sharedManager();
    int finished = 0;
    manager->setBackgroundMusicCompletionListener(this, [&]() { ++finished; });
    const std::string shortClip = dir.file("short.mp3");
    ASSERT_TRUE(audiotest::writeMp3Tone(shortClip, 1, 44100, 4410)); // 0.1 s

    // With no looping, half of the 0.1 s clip is still sounding and update reports nothing; once
    // rendering passes the end, the output is silent and the next update reports the end once.
    manager->playBackgroundMusic(shortClip, false);
    EXPECT_GT(renderedRms(2205), 0.05);
    manager->update();
    EXPECT_EQ(0, finished);
    renderedRms(4410);
    EXPECT_LT(renderedRms(2205), 1e-4);
    manager->update();
    EXPECT_EQ(1, finished);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());

    // Two extra loops: still sounding after two lengths, over after three.
    manager->backgroundMusic()->setNumberOfLoops(2);
    manager->backgroundMusic()->play();
    // After two clip lengths the third play is still sounding, so update reports nothing until one
    // more length has rendered.
    renderedRms(4410 * 2);
    EXPECT_GT(renderedRms(2205), 0.05);
    manager->update();
    EXPECT_EQ(1, finished);
    renderedRms(4410);
    manager->update();
    EXPECT_EQ(2, finished);

    // Forever keeps sounding.
    manager->playBackgroundMusic(shortClip, true);
    // Ten clip lengths in, forever-looping music still sounds and no end is reported; after stop,
    // 1024 flushed frames are enough for silence.
    renderedRms(4410 * 10);
    EXPECT_GT(renderedRms(2205), 0.05);
    manager->update();
    EXPECT_EQ(2, finished);
    manager->stopBackgroundMusic();
    renderedRms(1024);
    EXPECT_LT(renderedRms(2205), 1e-4);
}

TEST_F(MusicOutputTest, StopKeepsThePositionAndMutedMusicIsSilent)
{
    KAAudioManager* manager = KAAudioManager::sharedManager();
    // Half of the one-second track is rendered; stop keeps the position near 0.5 s, and play
    // continues from there rather than from the start.
    manager->playBackgroundMusic(music, false);
    renderedRms(22050);
    manager->stopBackgroundMusic();
    KAMusicPlayer* player = manager->backgroundMusic()->audioSourcePlayer();
    EXPECT_NEAR(0.5, player->currentTime(), 0.05);
    EXPECT_NEAR(1.0, player->duration(), 0.03);
    manager->backgroundMusic()->play();
    EXPECT_NEAR(0.5, player->currentTime(), 0.05);

    // Muting silences the output once 1024 frames have flushed, and unmuting brings the level back
    // without another play.
    manager->setMute(true);
    renderedRms(1024);
    EXPECT_LT(renderedRms(2205), 1e-4);
    manager->setMute(false);
    EXPECT_GT(renderedRms(2205), 0.05);
}

} // namespace
