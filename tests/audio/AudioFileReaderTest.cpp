/*
 * Checks the audio file readers on tones that libsndfile writes into a temporary folder. Covered
 * are the linear PCM reader on its own, the loader that picks a reader by extension, MP3 decoding,
 * refusal of unusable files, and the resolving of relative resource paths. Each reader call fills
 * three reference arguments: size in bytes, a format value and a sample rate. It returns the data,
 * or null when the file is refused.
 */
#include "AudioTestSupport.h"
#include "KsTempDir.h"
#include "platform/KAAudioFileReader.h"
#include "platform/KAFolderPathResolver.h"
#include "platform/KAUtilities.h"
#include "support/KSAppFolders.h"
#include "support/KSFileUtils.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <fstream>

using namespace KestrelAudio::platform;

namespace {

// One row per file: the libsndfile flags and channel count to write, whether the linear PCM reader
// should accept the file, and the format value it should report (0 when it is refused).
struct PcmCase {
    const char* name;
    int format;
    int channels;
    bool accepted;
    int32_t alFormat;
};

class AudioFileReaderTest : public ::testing::Test {
protected:
    KsTempDir dir;
};

// Only 8-bit and 16-bit little-endian WAV with one or two channels is accepted; 24-bit, float,
// six-channel, AIFF and big-endian RIFX WAV all give null.
TEST_F(AudioFileReaderTest, LinearPcmAcceptsOnlyLittleEndian8And16BitUpToStereo)
{
    const PcmCase cases[] = {
        {"u8stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, true, 0x1102},
        {"u8mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, true, 0x1100},
        {"s16mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, true, 0x1101},
        {"s16stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, true, 0x1103},
        {"s24mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, false, 0},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, false, 0},
        {"six.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 6, false, 0},
        {"big.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, false, 0},
        {"rifx.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 1, false, 0},
    };
    for (const PcmCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::string path = dir.file(testCase.name);
        // Every file holds 1000 frames at 22050 Hz, which fixes the expected rate and size below.
        ASSERT_TRUE(audiotest::writeTone(path, testCase.format, testCase.channels, 22050, 1000));
        int32_t size = 0, format = 0, rate = 0;
        auto data = KAReadLinearPCMFile(path, size, format, rate);
        EXPECT_EQ(testCase.accepted, data != nullptr);
        if (data) {
            EXPECT_EQ(testCase.alFormat, format);
            EXPECT_EQ(22050, rate);
            // The expected 16-bit formats are the odd values, so the low bit gives bytes per
            // sample; s16stereo, for example, must be 1000 × 2 × 2 = 4000 bytes.
            const int bytesPerSample = (format & 1) ? 2 : 1;
            EXPECT_EQ(1000 * testCase.channels * bytesPerSample, size);
        }
    }
}

TEST_F(AudioFileReaderTest, ReaderChoiceFollowsTheExtension)
{
    // Both readers accept 16-bit WAV; only the converter accepts 24-bit, so
    // the answer shows which reader ran.
    const std::string upper = dir.file("a.WAV");
    const std::string noExtension = dir.file("noext");
    const std::string other = dir.file("a.snd24");
    for (const std::string& path : {upper, noExtension, other}) {
        ASSERT_TRUE(audiotest::writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 8000, 100));
    }
    int32_t size = 0, format = 0, rate = 0;
    // An upper-case .WAV and a name with no extension both reach the linear PCM reader, which
    // refuses 24-bit data, so the extension check ignores case.
    EXPECT_EQ(nullptr, KALoadAudioFileData(upper, size, format, rate));
    EXPECT_EQ(nullptr, KALoadAudioFileData(noExtension, size, format, rate));
    // Any other extension reaches the converter, which turns 100 frames of 24-bit mono into
    // 16-bit: 100 × 2 = 200 bytes, with the format value the PCM table gives for 16-bit mono.
    auto converted = KALoadAudioFileData(other, size, format, rate);
    ASSERT_NE(nullptr, converted);
    EXPECT_EQ(0x1101, format);
    EXPECT_EQ(200, size);
}

TEST_F(AudioFileReaderTest, StereoMp3ConvertsTo16BitAtItsOwnRate)
{
    const std::string path = dir.file("tone.mp3");
    const int frames = 22050;
    // 22050 stereo frames at 44100 Hz, half a second.
    ASSERT_TRUE(audiotest::writeMp3Tone(path, 2, 44100, frames));
    int32_t size = 0, format = 0, rate = 0;
    auto data = KALoadAudioFileData(path, size, format, rate);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(0x1103, format);
    EXPECT_EQ(44100, rate);
    // Stereo 16-bit takes four bytes per frame, so size / 4 is the frame count; the encoder may
    // pad or trim up to one MP3 frame of 1152 samples.
    EXPECT_EQ(0, size % 4);
    EXPECT_NEAR(frames, size / 4, 1152); // within one MP3 frame
    // The tone was written at half of full scale, whose RMS is about 0.35, so a value above 0.1
    // shows real sound was decoded rather than zeros.
    EXPECT_GT(audiotest::rms(reinterpret_cast<int16_t*>(data.get()), size / 2), 0.1);
}

TEST_F(AudioFileReaderTest, MissingDamagedAndManyChannelFilesGiveNull)
{
    const std::string garbage = dir.file("garbage.mp3");
    std::ofstream(garbage) << "not a sound file at all, just text";
    const std::string empty = dir.file("empty.wav");
    std::ofstream(empty).close();
    const std::string six = dir.file("six.flac");
    ASSERT_TRUE(audiotest::writeTone(six, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 6, 8000, 100));
    int32_t size = 0, format = 0, rate = 0;
    // Missing files of both extensions, text named .mp3, a zero-byte .wav, six-channel FLAC and a
    // directory must all give null.
    for (const std::string& path : {dir.file("missing.mp3"), dir.file("missing.wav"), garbage, empty, six, dir.path()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(nullptr, KALoadAudioFileData(path, size, format, rate));
    }
}

TEST_F(AudioFileReaderTest, BundlePathsResolveUnderTheResourceFolder)
{
    const std::string folder = dir.file("Music/Towers");
    ASSERT_EQ(0, system(("mkdir -p '" + folder + "'").c_str()));
    std::ofstream(folder + "/Ball.mp3") << "x";
    kestrel::KSAppFolders::setResourceFolder(dir.path());
    kestrel::KSFileUtils::purgeFileUtils();
    KAFolderPathResolver folderResolver(dir.path());
    // The engine's file utilities by default, and a plain folder.
    for (KAPathResolver* resolver : {static_cast<KAPathResolver*>(nullptr), static_cast<KAPathResolver*>(&folderResolver)}) {
        KAPathResolver::setShared(resolver);
        // Only an existing relative file is expanded; a missing relative path, an absolute path
        // and the empty string all come back as given.
        EXPECT_EQ(folder + "/Ball.mp3", KAUtilities::fullPathFromRelativePath("Music/Towers/Ball.mp3"));
        EXPECT_EQ("Music/Towers/None.mp3", KAUtilities::fullPathFromRelativePath("Music/Towers/None.mp3"));
        EXPECT_EQ("/abs/missing.mp3", KAUtilities::fullPathFromRelativePath("/abs/missing.mp3"));
        EXPECT_EQ("", KAUtilities::fullPathFromRelativePath(""));
        EXPECT_EQ(folder + "/Ball.mp3", KAPathResolver::shared()->fullPathForFilename("Music/Towers/Ball.mp3"));
        EXPECT_EQ("Music/None.mp3", KAPathResolver::shared()->fullPathForFilename("Music/None.mp3"));
    }
    // Restores the default resolver, resource folder and file utilities so later tests see nothing
    // of this folder.
    KAPathResolver::setShared(nullptr);
    kestrel::KSAppFolders::reset();
    kestrel::KSFileUtils::purgeFileUtils();
}

} // namespace
