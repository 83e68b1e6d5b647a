// Every generated sound decodes as the audio engine reads it: MP3 through
// libsndfile, 44.1 kHz, and audible.
#include "AssetTestSupport.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(GeneratedSoundsTest, EverySoundDecodesAtCdRateAndIsAudible)
{
    const std::string resources = KS_RESOURCE_DIR;
    int sounds = 0;
    for (const std::string& file : assettest::filesBelow(resources)) {
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".mp3") != 0)
            continue;
        ++sounds;
        // libsndfile expects a zeroed SF_INFO when opening a file to read.
        SF_INFO info = {};
        SNDFILE* sound = sf_open((resources + "/" + file).c_str(), SFM_READ, &info);
        ASSERT_NE(sound, nullptr) << file;
        EXPECT_EQ(info.samplerate, 44100) << file;
        EXPECT_EQ(info.channels, 1) << file;
        // A negative frame count gives an empty buffer. With one channel, one float per frame is
        // enough.
        std::vector<float> samples(static_cast<size_t>(info.frames > 0 ? info.frames : 0));
        // Fewer than 2000 frames read fails the sound as too short.
        const sf_count_t read = sf_readf_float(sound, samples.data(), info.frames);
        sf_close(sound);
        EXPECT_GT(read, 2000) << file;
        float peak = 0;
        for (float sample : samples)
            peak = std::max(peak, std::fabs(sample));
        // Samples are floats with 1.0 as full scale: a peak under 0.05 counts as silent, and above
        // 1.2 as clipping.
        EXPECT_GT(peak, 0.05f) << file << " is silent";
        EXPECT_LE(peak, 1.2f) << file << " clips";
    }
    // More than 100 sounds must be found, so an empty or wrong folder cannot pass.
    EXPECT_GT(sounds, 100);
}
