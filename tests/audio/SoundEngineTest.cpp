/*
 * Exercises the sound engine's voice allocation, buffer table, gain and mute handling, its buffer
 * manager, asynchronous loading and interrupt groups. Most tests create an engine, load the
 * one-second tone written in SetUp into a buffer slot and call playSound, whose answer is either
 * an OpenAL source name or one of the sentinels kKASourceNone and kKASourceRefused. Several tests
 * swap the device opener through audiotest::ScopedDeviceOpener to simulate a missing device, a
 * limited number of voices or a loopback device whose output can be rendered and measured. Each
 * test runs in its own autorelease pool.
 */
#include "AudioTestSupport.h"
#include "KsTempDir.h"
#include "base/KSArray.h"
#include "base/KSInteger.h"
#include "base/KSPoolManager.h"
#include "base/KSString.h"
#include "platform/KAAudioInterruptTargetGroup.h"
#include "platform/KABufferLoadRequest.h"
#include "platform/KANotificationCenter.h"
#include "platform/KABufferManager.h"
#include "platform/KASoundEngine.h"
#include "platform/KASoundSource.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

using namespace KestrelAudio;
using namespace KestrelAudio::platform;

namespace {

class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pushed before anything is created, so engines and sources made in the test are released
        // by the pop in TearDown.
        kestrel::KSPoolManager::sharedPoolManager()->push();
        tonePath = dir.file("tone.wav");
        ASSERT_TRUE(audiotest::writeTone(tonePath, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 44100));
    }
    void TearDown() override { kestrel::KSPoolManager::sharedPoolManager()->pop(); }

    KsTempDir dir;
    std::string tonePath;
};

TEST_F(SoundEngineTest, ThirtyThirdOverlappingPlayTakesTheOldestVoice)
{
    KASoundEngine* engine = KASoundEngine::create();
    ASSERT_TRUE(engine->functioning());
    // The default device gives 32 voices, which is what forces the 33rd play below onto a voice
    // already in use.
    ASSERT_EQ(32, engine->sourceTotal());
    ASSERT_TRUE(engine->loadBuffer(0, tonePath));
    std::vector<uint32_t> answers;
    for (int play = 0; play < 33; ++play) {
        answers.push_back(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true));
    }
    // The first 32 looping plays each get a distinct voice; the 33rd takes the oldest voice,
    // answers[0].
    EXPECT_EQ(32u, std::set<uint32_t>(answers.begin(), answers.begin() + 32).size());
    EXPECT_EQ(answers[0], answers[32]);
    EXPECT_NE(kKASourceNone, answers[0]);
    EXPECT_NE(kKASourceRefused, answers[0]);
}

TEST_F(SoundEngineTest, RefusalsAnswerRefusedInTheirOrder)
{
    KASoundEngine* engine = KASoundEngine::create();
    ASSERT_TRUE(engine->loadBuffer(0, tonePath));
    // An unloaded slot, a negative id and an id past the buffer table are refused, while a valid
    // sound in a group that does not exist answers kKASourceNone, so callers can tell the two
    // failures apart.
    EXPECT_EQ(kKASourceRefused, engine->playSound(1, 0, 1, 0, 1, false)) << "empty slot";
    EXPECT_EQ(kKASourceRefused, engine->playSound(-1, 0, 1, 0, 1, false)) << "negative id";
    EXPECT_EQ(kKASourceRefused, engine->playSound(500, 0, 1, 0, 1, false)) << "outside the table";
    EXPECT_EQ(kKASourceNone, engine->playSound(0, 7, 1, 0, 1, false)) << "group out of range";

    // Setting this group flag to true makes plays in group 0 refused; it is cleared again so the
    // later plays succeed.
    engine->setSourceGroupEnabled(0, true);
    EXPECT_TRUE(engine->sourceGroupEnabled(0));
    EXPECT_EQ(kKASourceRefused, engine->playSound(0, 0, 1, 0, 1, false)) << "blocked group";
    engine->setSourceGroupEnabled(0, false);

    engine->setEnabled(false);
    EXPECT_EQ(kKASourceRefused, engine->playSound(0, 0, 1, 0, 1, false)) << "disabled";
    engine->setEnabled(true);
    EXPECT_NE(kKASourceRefused, engine->playSound(0, 0, 1, 0, 1, false));

    // With no device the engine is still created but refuses loads, plays and sources;
    // stopAllSounds does nothing and the master gain is still stored and read back.
    audiotest::NoDeviceOpener noDevice;
    audiotest::ScopedDeviceOpener installed(&noDevice);
    KASoundEngine* silent = KASoundEngine::create();
    ASSERT_NE(nullptr, silent);
    EXPECT_FALSE(silent->functioning());
    EXPECT_FALSE(silent->loadBuffer(0, tonePath));
    EXPECT_EQ(kKASourceRefused, silent->playSound(0, 0, 1, 0, 1, false));
    EXPECT_EQ(nullptr, silent->soundSourceForSound(0, 0));
    silent->stopAllSounds();
    silent->setMasterGain(0.4f);
    EXPECT_FLOAT_EQ(0.4f, silent->masterGain());
}

TEST_F(SoundEngineTest, FullNonInterruptibleGroupHasNoVoice)
{
    KASoundEngine* engine = KASoundEngine::create();
    ASSERT_TRUE(engine->loadBuffer(0, tonePath));
    const int groups[] = {2, 30};
    // Group 0 gets 2 voices and group 1 gets 30, together the 32 the device has.
    engine->defineSourceGroups(groups, 2);
    engine->setSourceGroupNonInterruptible(0, true);
    // Both looping voices of the non-interruptible group 0 stay busy, so the third play in that
    // group gets no voice while group 1 still has free ones.
    EXPECT_NE(kKASourceNone, engine->playSound(0, 0, 1, 0, 1, true));
    EXPECT_NE(kKASourceNone, engine->playSound(0, 0, 1, 0, 1, true));
    EXPECT_EQ(kKASourceNone, engine->playSound(0, 0, 1, 0, 1, true));
    EXPECT_NE(kKASourceNone, engine->playSound(0, 1, 1, 0, 1, true));

    // Groups asking for more voices than exist get only what is left.
    const int oversized[] = {30, 30};
    // 30 + 30 asks for 60 voices; group 1 gets only the 2 left after group 0's 30, yet three plays
    // in it still succeed.
    engine->defineSourceGroups(oversized, 2);
    for (int play = 0; play < 3; ++play) {
        EXPECT_NE(kKASourceNone, engine->playSound(0, 1, 1, 0, 1, false));
    }
    const int starved[] = {32, 5};
    // Group 0 takes all 32 voices, leaving group 1's request for 5 with none.
    engine->defineSourceGroups(starved, 2);
    EXPECT_EQ(kKASourceNone, engine->playSound(0, 1, 1, 0, 1, false));

    // Boxed sizes; an entry that is not a number makes an empty group.
    kestrel::KSArray* boxed = kestrel::KSArray::createWithObjects(
        kestrel::KSInteger::create(2), kestrel::KSString::create("x"), kestrel::KSInteger::create(30), nullptr);
    // Sizes 2, "x" and 30 give three groups with the middle one empty, which the plays into groups
    // 0, 1 and 2 then show.
    engine->defineSourceGroups(boxed);
    EXPECT_EQ(3u, engine->sourceGroupTotal());
    EXPECT_NE(kKASourceNone, engine->playSound(0, 0, 1, 0, 1, false));
    EXPECT_EQ(kKASourceNone, engine->playSound(0, 1, 1, 0, 1, false));
    EXPECT_NE(kKASourceNone, engine->playSound(0, 2, 1, 0, 1, false));
}

TEST_F(SoundEngineTest, LockedVoiceIsNeverChosenUntilItsSourceGoes)
{
    KASoundEngine* engine = KASoundEngine::create();
    // Retained so the engine outlives the pool pop below; released at the end.
    engine->retain();
    ASSERT_TRUE(engine->loadBuffer(0, tonePath));
    const int groups[] = {2};
    // One group of 2 voices, so with the held source's voice skipped only the other voice serves
    // the four plays.
    engine->defineSourceGroups(groups, 1);
    KASoundSource* held = engine->soundSourceForSound(0, 0);
    ASSERT_NE(nullptr, held);
    // This retain keeps the source alive past the pool's reference; while it lives, its voice is
    // not chosen.
    held->retain();
    EXPECT_EQ(0, held->soundId());
    EXPECT_FLOAT_EQ(1.0f, held->durationInSeconds());
    for (int play = 0; play < 4; ++play) {
        EXPECT_NE(held->sourceId(), engine->playSound(0, 0, 1, 0, 1, false));
    }
    const uint32_t heldId = held->sourceId();
    held->release();
    // The pool pushed in SetUp is popped and a fresh one pushed, so TearDown's pop still has a
    // pool to pop.
    kestrel::KSPoolManager::sharedPoolManager()->pop(); // drops the last reference
    kestrel::KSPoolManager::sharedPoolManager()->push();
    std::set<uint32_t> seen;
    // With the source gone its voice is free again, and two plays over the two voices must reach
    // it.
    for (int play = 0; play < 2; ++play) {
        seen.insert(engine->playSound(0, 0, 1, 0, 1, false));
    }
    EXPECT_EQ(1u, seen.count(heldId));
    engine->release();
}

TEST_F(SoundEngineTest, BufferTableGrowsInStepsOf16)
{
    struct Case {
        int soundId;
        int expectedTotal;
    };
    // The table starts at 64 slots and grows to the next multiple of 16 above the id: 64 needs 80,
    // 80 needs 96, 95 fits in 96, 111 in 112, while 63 needs no growth.
    const Case cases[] = {{63, 64}, {64, 80}, {80, 96}, {95, 96}, {111, 112}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.soundId);
        KASoundEngine* engine = KASoundEngine::create();
        EXPECT_TRUE(engine->loadBuffer(testCase.soundId, tonePath));
        EXPECT_EQ(testCase.expectedTotal, engine->bufferTotal());
        EXPECT_TRUE(engine->validateBufferId(testCase.soundId));
    }
    KASoundEngine* engine = KASoundEngine::create();
    // An id this large fails to load and leaves the table at its 64 slots.
    EXPECT_FALSE(engine->loadBuffer(0x7fffffff, tonePath));
    EXPECT_EQ(64, engine->bufferTotal());
}

TEST_F(SoundEngineTest, DurationsFollowFormatSizeAndRate)
{
    KASoundEngine* engine = KASoundEngine::create();
    std::vector<uint8_t> bytes(88200);
    struct Case {
        int32_t format;
        float seconds;
    };
    // 88200 bytes at 44100 Hz give 2, 1, 1 and 0.5 s for these four format codes, that is 1, 2, 2
    // and 4 bytes per frame (88200 / (44100 × 2) = 1 s).
    const Case cases[] = {{0x1100, 2.0f}, {0x1101, 1.0f}, {0x1102, 1.0f}, {0x1103, 0.5f}};
    for (int index = 0; index < 4; ++index) {
        ASSERT_TRUE(engine->loadBufferFromData(index, bytes.data(), cases[index].format, 88200, 44100));
        EXPECT_FLOAT_EQ(cases[index].seconds, engine->bufferDurationInSeconds(index));
        EXPECT_EQ(88200, engine->bufferSizeInBytes(index));
        EXPECT_EQ(44100, engine->bufferFrequencyInHertz(index));
    }
    // Slots that are empty or negative answer −1 for duration and size.
    EXPECT_FLOAT_EQ(-1.0f, engine->bufferDurationInSeconds(10));
    EXPECT_FLOAT_EQ(-1.0f, engine->bufferDurationInSeconds(-3));
    EXPECT_EQ(-1, engine->bufferSizeInBytes(10));
    // Null data is refused and slot 5 stays invalid.
    EXPECT_FALSE(engine->loadBufferFromData(5, nullptr, 0x1101, 10, 44100));
    EXPECT_FALSE(engine->validateBufferId(5));
}

TEST_F(SoundEngineTest, ReloadingASlotDetachesItsVoicesFirst)
{
    KASoundEngine* engine = KASoundEngine::create();
    ASSERT_TRUE(engine->loadBuffer(0, tonePath));
    const uint32_t source = engine->playSound(0, 0, 1, 0, 1, true);
    ASSERT_NE(kKASourceNone, source);
    std::vector<uint8_t> bytes(4410 * 2);
    // 8820 bytes at 44100 Hz with 2 bytes per frame are 4410 frames, 0.1 s; the voice looping slot
    // 0's old data must no longer be playing after the reload.
    EXPECT_TRUE(engine->loadBufferFromData(0, bytes.data(), 0x1101, static_cast<int32_t>(bytes.size()), 44100));
    EXPECT_FLOAT_EQ(0.1f, engine->bufferDurationInSeconds(0));
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_NE(AL_PLAYING, state);
    EXPECT_TRUE(engine->unloadBuffer(0));
    EXPECT_FALSE(engine->validateBufferId(0));
    // The table has 64 slots, 0 to 63, so slot 64 lies outside it and cannot be unloaded.
    EXPECT_FALSE(engine->unloadBuffer(64));
}

TEST_F(SoundEngineTest, MasterGainSurvivesMute)
{
    KASoundEngine* engine = KASoundEngine::create();
    engine->setMasterGain(0.5f);
    // Muting sets the OpenAL listener gain to 0 while masterGain keeps reporting the stored 0.5.
    engine->setMute(true);
    float listener = -1.0f;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(0.0f, listener);
    EXPECT_FLOAT_EQ(0.5f, engine->masterGain());
    // A gain set while muted is the one restored on unmute, and a second unmute changes nothing.
    engine->setMasterGain(0.3f);
    engine->setMute(false);
    EXPECT_FLOAT_EQ(0.3f, engine->masterGain());
    engine->setMute(false);
    EXPECT_FLOAT_EQ(0.3f, engine->masterGain());
}

TEST_F(SoundEngineTest, VoicelessDeviceIsNotFunctioningAndFewVoicesStillPlay)
{
    {
        // A device with no voices gives an engine that reports zero sources, is not functioning
        // and refuses plays.
        audiotest::LimitedSourcesOpener none(0);
        audiotest::ScopedDeviceOpener installed(&none);
        KASoundEngine* engine = KASoundEngine::create();
        EXPECT_EQ(0, engine->sourceTotal());
        EXPECT_FALSE(engine->functioning());
        EXPECT_EQ(kKASourceRefused, engine->playSound(0, 0, 1, 0, 1, false));
    }
    audiotest::LimitedSourcesOpener three(3);
    audiotest::ScopedDeviceOpener installed(&three);
    KASoundEngine* engine = KASoundEngine::create();
    EXPECT_EQ(3, engine->sourceTotal());
    ASSERT_TRUE(engine->functioning());
    ASSERT_TRUE(engine->loadBuffer(0, tonePath));
    const uint32_t first = engine->playSound(0, 0, 1, 0, 1, true);
    engine->playSound(0, 0, 1, 0, 1, true);
    engine->playSound(0, 0, 1, 0, 1, true);
    // With three voices the fourth looping play takes the oldest, as the 33rd play does with 32.
    EXPECT_EQ(first, engine->playSound(0, 0, 1, 0, 1, true));
}

TEST_F(SoundEngineTest, PlayedToneIsAudibleUntilStopAllSounds)
{
    audiotest::LoopbackDeviceOpener loopback;
    audiotest::ScopedDeviceOpener installed(&loopback);
    KASoundEngine* engine = KASoundEngine::create();
    ASSERT_TRUE(engine->functioning());
    ASSERT_TRUE(engine->loadBuffer(0, tonePath));
    // Before any play the rendered 4410 frames, measured over 8820 samples, must be silent.
    EXPECT_LT(audiotest::rms(loopback.render(4410).data(), 8820), 1e-4);
    ASSERT_NE(kKASourceNone, engine->playSound(0, 0, 1, 0, 1, false));
    const std::vector<int16_t> playing = loopback.render(4410);
    EXPECT_GT(audiotest::rms(playing.data(), playing.size()), 0.05);
    engine->stopAllSounds();
    loopback.render(1024); // the stop fades out over a few samples
    const std::vector<int16_t> stopped = loopback.render(4410);
    EXPECT_LT(audiotest::rms(stopped.data(), stopped.size()), 1e-4);
}

TEST_F(SoundEngineTest, BufferManagerLoadsEachPathOnce)
{
    KASoundEngine* engine = KASoundEngine::create();
    KABufferManager* manager = KABufferManager::createWithEngine(engine);
    // Without the load flag an unknown file answers −1; with it the tone takes id 0 and asking
    // again returns that same id.
    EXPECT_EQ(-1, manager->bufferForFile(tonePath, false));
    EXPECT_EQ(0, manager->bufferForFile(tonePath, true));
    EXPECT_EQ(0, manager->bufferForFile(tonePath, true));
    // A failed load gives its id back for the next file.
    EXPECT_EQ(-1, manager->bufferForFile(dir.file("missing.wav"), true));
    EXPECT_EQ(-1, manager->bufferForFile(dir.file("missing.wav"), true));
    const std::string second = dir.file("second.wav");
    ASSERT_TRUE(audiotest::writeTone(second, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, 800));
    // The second file gets id 1, showing the two failed loads kept no id.
    EXPECT_EQ(1, manager->bufferForFile(second, true));
    // Releasing a path that was never loaded does nothing; releasing the tone unloads slot 0.
    manager->releaseBufferForFile(dir.file("never.wav"));
    manager->releaseBufferForFile(tonePath);
    EXPECT_FALSE(engine->validateBufferId(0));
    // Checks the second file still answers id 1 after the tone was released.
    EXPECT_EQ(0, manager->bufferForFile(second + "", true) == 1 ? 0 : 1);
    // The tone loads again into the freed id 0.
    EXPECT_EQ(0, manager->bufferForFile(tonePath, true));
}

TEST_F(SoundEngineTest, AsynchronousLoadFillsTheSlotsAndAnnouncesTheEnd)
{
    KASoundEngine* engine = KASoundEngine::create();
    std::atomic<int> announced{0};
    // The lambda captures a local by reference, so the observer is removed before the test
    // returns.
    KANotificationCenter::defaultCenter()->addObserver(this, kKAN_AsynchLoadComplete, [&]() { ++announced; });
    // One request loads and one fails; the batch ends with a single announcement.
    engine->loadBuffersAsynchronously({KABufferLoadRequest::create(tonePath, 3),
                                       KABufferLoadRequest::create(dir.file("missing.wav"), 4)});
    // Polls up to 500 × 10 ms = 5 s for the announcement rather than sleeping a fixed time.
    for (int wait = 0; wait < 500 && announced == 0; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Exactly one announcement, progress at 1.0 despite the failed request, slot 3 filled and slot
    // 4 left empty.
    EXPECT_EQ(1, announced);
    EXPECT_FLOAT_EQ(1.0f, engine->asynchLoadProgress());
    EXPECT_TRUE(engine->validateBufferId(3));
    EXPECT_FALSE(engine->validateBufferId(4));
    KANotificationCenter::defaultCenter()->removeObserver(this);
}

TEST_F(SoundEngineTest, InterruptGroupPassesSwitchesToItsMembersInOrder)
{
    KASoundEngine* engine = KASoundEngine::create();
    ASSERT_TRUE(engine->loadBuffer(0, tonePath));
    KASoundSource* source = engine->soundSourceForSound(0, 0);
    KAAudioInterruptTargetGroup* group = KAAudioInterruptTargetGroup::create();
    // Set before any member is added, so adding is seen to apply the group's current values.
    group->setMute(true);
    group->addAudioInterruptTarget(engine);
    EXPECT_TRUE(engine->mute()); // a new member takes the group's values
    group->addAudioInterruptTarget(source);
    EXPECT_TRUE(source->mute());
    group->setEnabled(false);
    EXPECT_FALSE(engine->enabled());
    EXPECT_FALSE(source->enabled());
    EXPECT_FALSE(source->play());
    group->removeAudioInterruptTarget(source);
    // A removed member keeps the last value the group gave it and no longer follows the group.
    group->setMute(false);
    EXPECT_FALSE(engine->mute());
    EXPECT_TRUE(source->mute());
}

} // namespace
