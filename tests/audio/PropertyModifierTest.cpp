/*
 * Checks the float interpolators and the property modifiers built on them: a table of
 * interpolation curves, then faders, a panner and a pitch bender driven by hand through modify(t)
 * against a live engine, a source and a long-audio channel. Each modifier maps t along its curve
 * from its start value to its end value and writes the result into its target's gain, pan, pitch,
 * master gain or volume. With stop-on-complete set, reaching t = 1 or beyond also stops or pauses
 * the target. Every test runs inside an autorelease pool pushed in SetUp and popped in TearDown.
 */
#include "AudioTestSupport.h"
#include "KsTempDir.h"
#include "base/KSPoolManager.h"
#include "platform/KABufferManager.h"
#include "platform/KAFloatInterpolator.h"
#include "platform/KALongAudioSource.h"
#include "platform/KALongAudioSourceFader.h"
#include "platform/KASoundEngine.h"
#include "platform/KASoundEngineFader.h"
#include "platform/KASoundSource.h"
#include "platform/KASoundSourceFader.h"
#include "platform/KASoundSourcePanner.h"
#include "platform/KASoundSourcePitchBender.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <limits>

using namespace KestrelAudio::platform;

namespace {

class PropertyModifierTest : public ::testing::Test {
protected:
    // Objects made with create() during a test are freed when this pool is popped, so each test
    // starts and ends with a balanced push and pop.
    void SetUp() override { kestrel::KSPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { kestrel::KSPoolManager::sharedPoolManager()->pop(); }
};

TEST_F(PropertyModifierTest, InterpolationCurves)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int32_t type;
        float start;
        float end;
        float t;
        float expected;
    };
    // Worked values: the S-curve's 0.15625 at t = 0.25 equals 3t² − 2t³ = 0.1875 − 0.03125. Linear
    // clamps t = 7 to the end and turns a NaN t into the end value 4. The rising exponential at t
    // = 0.5 expects 2^-5 − 0.001, the falling one expects 0.03125, and equal ends stay flat. The
    // type codes 3 and −1 give 0 before t = 1, and for 3 the end value at t = 1.
    const Case cases[] = {
        {kKAInterpolationLinear, 0, 1, 0.5f, 0.5f},
        {kKAInterpolationLinear, 0, 1, 1.0f, 1.0f},
        {kKAInterpolationLinear, 0, 1, 7.0f, 1.0f},
        {kKAInterpolationLinear, 2, 4, nan, 4.0f},
        {kKAInterpolationSCurve, 0, 1, 0.25f, 0.15625f},
        {kKAInterpolationSCurve, 0, 1, 0.5f, 0.5f},
        {kKAInterpolationExponential, 0, 1, 0.0f, 0.0f},
        {kKAInterpolationExponential, 0, 1, 0.5f, 0.03125f - 0.001f},
        {kKAInterpolationExponential, 0, 1, 1.0f, 1.0f},
        {kKAInterpolationExponential, 1, 0, 0.5f, 0.03125f},
        {kKAInterpolationExponential, 1, 1, 0.5f, 1.0f},
        {3, 0.2f, 0.8f, 0.5f, 0.0f},
        {3, 0.2f, 0.8f, 1.0f, 0.8f},
        {-1, 0.2f, 0.8f, 0.0f, 0.0f},
    };
    for (const Case& testCase : cases) {
        // Tags each failure with its case's type and t, since every case otherwise reports from
        // the same line.
        SCOPED_TRACE(testing::Message() << "type " << testCase.type << " t " << testCase.t);
        KAFloatInterpolator* interpolator = KAFloatInterpolator::create(testCase.type, testCase.start, testCase.end);
        EXPECT_FLOAT_EQ(testCase.expected, interpolator->interpolate(testCase.t));
    }
    // The rising exponential dips just below its start right after t = 0.
    KAFloatInterpolator* rising = KAFloatInterpolator::create(kKAInterpolationExponential, 0, 1);
    // 2^-10 − 0.001 is about −0.0000234, the expected value here, while t = 0 itself gives exactly
    // 0 in the table above.
    const float justAfterStart = rising->interpolate(1e-6f);
    EXPECT_LT(justAfterStart, 0.0f);
    EXPECT_NEAR(-0.0000234f, justAfterStart, 1e-6f);
}

class ModifierWithEngineTest : public PropertyModifierTest {
protected:
    // Writes a one-second 44.1 kHz mono 16-bit tone, loads it into buffer slot 0 and takes a
    // source for it; every test in this fixture uses that source or the engine's own voices.
    void SetUp() override
    {
        PropertyModifierTest::SetUp();
        const std::string path = dir.file("tone.wav");
        ASSERT_TRUE(audiotest::writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 44100));
        engine = KASoundEngine::create();
        ASSERT_TRUE(engine->loadBuffer(0, path));
        source = engine->soundSourceForSound(0, 0);
        ASSERT_NE(nullptr, source);
    }

    KsTempDir dir;
    KASoundEngine* engine = nullptr;
    KASoundSource* source = nullptr;
};

TEST_F(ModifierWithEngineTest, ModifierRetainsItsTargetAndFollowsItsSetters)
{
    // Creating the fader adds one retain to its target, so the source stays alive as long as the
    // fader does.
    const uint32_t before = source->retainCount();
    KASoundSourceFader* fader = KASoundSourceFader::create(source, kKAInterpolationLinear, 0.0f, 1.0f);
    EXPECT_EQ(before + 1, source->retainCount());
    fader->setEndValue(0.5f);
    EXPECT_FLOAT_EQ(0.5f, fader->endValue());
    fader->setInterpolationType(kKAInterpolationSCurve);
    EXPECT_EQ(kKAInterpolationSCurve, fader->interpolationType());
    // With end 0.5 and the S-curve, t = 0.5 gives curve value 0.5, so gain = 0 + 0.5 × (0.5 − 0) =
    // 0.25. After start becomes 0.5, t = 0 gives 0.5, showing the setters take effect on the next
    // modify call.
    fader->modify(0.5f);
    EXPECT_FLOAT_EQ(0.25f, source->gain());
    fader->setStartValue(0.5f);
    fader->modify(0.0f);
    EXPECT_FLOAT_EQ(0.5f, source->gain());
}

TEST_F(ModifierWithEngineTest, SourceFaderSetsTheEndGainThenStopsTheSource)
{
    KASoundSourceFader* fader = KASoundSourceFader::create(source, kKAInterpolationLinear, 1.0f, 0.2f);
    fader->setStopTargetWhenComplete(true);
    ASSERT_TRUE(source->play());
    // Linear 1 → 0.2 at t = 0.5 gives 1 + 0.5 × (0.2 − 1) = 0.6; the source keeps playing until t
    // reaches 1.
    fader->modify(0.5f);
    EXPECT_FLOAT_EQ(0.6f, source->gain());
    EXPECT_TRUE(source->isPlaying());
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(0.2f, source->gain());
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(ModifierWithEngineTest, PannerPitchBenderAndEngineFaderDriveTheirProperties)
{
    KASoundSourcePanner::create(source, kKAInterpolationLinear, -1.0f, 1.0f)->modify(0.25f);
    EXPECT_FLOAT_EQ(-0.5f, source->pan());
    KASoundSourcePitchBender::create(source, kKAInterpolationLinear, 1.0f, 2.0f)->modify(0.5f);
    EXPECT_FLOAT_EQ(1.5f, source->pitch());

    // playSound answers with an OpenAL source name, which is why alGetSourcei can read its state
    // below.
    const uint32_t playing = engine->playSound(0, 0, 1, 0, 1, true);
    KASoundEngineFader* fader = KASoundEngineFader::create(engine, kKAInterpolationLinear, 1.0f, 0.0f);
    fader->setStopTargetWhenComplete(true);
    fader->modify(0.75f);
    EXPECT_FLOAT_EQ(0.25f, engine->masterGain());
    // t = 2 is past the end: the gain clamps to 0 and the completion stop reaches the looping
    // sound.
    fader->modify(2.0f);
    EXPECT_FLOAT_EQ(0.0f, engine->masterGain());
    ALint state = 0;
    alGetSourcei(playing, AL_SOURCE_STATE, &state);
    EXPECT_EQ(AL_STOPPED, state);
}

TEST_F(ModifierWithEngineTest, FadeDrivenFrameByFrameFallsSteadilyToItsEnd)
{
    const uint32_t playing = engine->playSound(0, 0, 1, 0, 1, true);
    KASoundEngineFader* fader = KASoundEngineFader::create(engine, kKAInterpolationExponential, 1.0f, 0.0f);
    fader->setStopTargetWhenComplete(true);
    // A 0.5 s fade stepped by 1/60 s frames, as a frame-loop driver would.
    const int frames = 30;
    float previous = engine->masterGain();
    ALint state = 0;
    // Gain may only stay level or fall from frame to frame, and the looping sound must keep
    // playing on every frame but the last, where t = 30/30 = 1 stops it.
    for (int frame = 1; frame <= frames; ++frame) {
        fader->modify(static_cast<float>(frame) / frames);
        const float gain = engine->masterGain();
        EXPECT_LE(gain, previous);
        previous = gain;
        alGetSourcei(playing, AL_SOURCE_STATE, &state);
        EXPECT_EQ(frame < frames ? AL_PLAYING : AL_STOPPED, state);
    }
    EXPECT_FLOAT_EQ(0.0f, engine->masterGain());
}

TEST_F(ModifierWithEngineTest, LongAudioFaderPausesItsChannel)
{
    const std::string music = dir.file("music.mp3");
    ASSERT_TRUE(audiotest::writeMp3Tone(music, 2, 44100, 44100));
    KALongAudioSource* channel = KALongAudioSource::create();
    channel->load(music);
    channel->play();
    ASSERT_TRUE(channel->isPlaying());
    KALongAudioSourceFader* fader = KALongAudioSourceFader::create(channel, kKAInterpolationLinear, 1.0f, 0.0f);
    fader->setStopTargetWhenComplete(true);
    // Linear 1 → 0 at t = 0.5 gives volume 0.5.
    fader->modify(0.5f);
    EXPECT_FLOAT_EQ(0.5f, channel->volume());
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(0.0f, channel->volume());
    // Completion pauses the long-audio channel rather than stopping it, so paused() is true and
    // isPlaying() false.
    EXPECT_TRUE(channel->paused());
    EXPECT_FALSE(channel->isPlaying());
}

} // namespace
