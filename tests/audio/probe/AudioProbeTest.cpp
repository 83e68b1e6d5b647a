/*
 * Runs the audio probe executable as a child process with OpenAL Soft's wave driver, then reads
 * the WAV it wrote and checks where the output is loud and where it is silent. Recording holds the
 * interleaved samples and measures RMS over time windows; readRecording fills it through
 * libsndfile.
 */
#include "../AudioTestSupport.h"
#include "KsTempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

namespace {

struct Recording {
    int sampleRate = 0;
    int channels = 0;
    std::vector<double> samples;

    // RMS over [from, to) seconds, as a fraction of full scale.
    double rms(double from, double to) const
    {
        // Seconds become frame indices and then sample indices by the channel count: from = 0.5 s
        // at 44100 Hz stereo gives index 44100.
        const size_t first = static_cast<size_t>(from * sampleRate) * channels;
        const size_t last = std::min(samples.size(), static_cast<size_t>(to * sampleRate) * channels);
        // An empty or reversed window, or one starting past the data, returns −1, below any
        // threshold.
        if (last <= first) {
            return -1.0;
        }
        double sum = 0.0;
        for (size_t index = first; index < last; ++index) {
            sum += samples[index] * samples[index];
        }
        return std::sqrt(sum / static_cast<double>(last - first));
    }
    double seconds() const { return static_cast<double>(samples.size() / channels) / sampleRate; }

    // The longest run of audible tenths of a second, in seconds. The output
    // device runs from the probe's start, so where the sound begins in it
    // depends on how fast the probe got to play it; how long it lasts does not.
    double longestAudible(double threshold) const
    {
        double longest = 0.0;
        double run = 0.0;
        for (double from = 0.0; from + 0.1 <= seconds(); from += 0.1) {
            // A quiet tenth resets the run, so a 0.7 s tone gives seven consecutive loud windows
            // and a run of 0.7.
            run = rms(from, from + 0.1) > threshold ? run + 0.1 : 0.0;
            longest = std::max(longest, run);
        }
        return longest;
    }
};

bool readRecording(const std::string& path, Recording& recording)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        return false;
    }
    recording.sampleRate = info.samplerate;
    recording.channels = info.channels;
    recording.samples.resize(static_cast<size_t>(info.frames) * info.channels);
    // sf_readf_double scales samples so full scale is 1.0, which the RMS thresholds below assume.
    sf_readf_double(file, recording.samples.data(), info.frames);
    sf_close(file);
    return true;
}

class AudioProbeTest : public ::testing::Test {
protected:
    // Runs the probe with OpenAL's wave driver writing to out.wav.
    int runProbe(const std::string& arguments)
    {
        const std::string config = dir.file("alsoft.conf");
        // The config names the wave driver and its output file; ALSOFT_DRIVERS in the command
        // selects that driver too.
        std::ofstream(config) << "[general]\ndrivers = wave\n[wave]\nfile = " << dir.file("out.wav") << "\n";
        const std::string command = "ALSOFT_DRIVERS=wave ALSOFT_CONF='" + config + "' '" AUDIO_PROBE_PATH "' " +
                                    arguments + " > '" + dir.file("probe.log") + "' 2>&1";
        // Returns std::system's status, which is 0 when the probe exits with 0; all probe output
        // goes to probe.log.
        return std::system(command.c_str());
    }

    KsTempDir dir;
};

TEST_F(AudioProbeTest, MusicIsAudibleWhilePlayingAndSilentAfterStop)
{
    const std::string music = dir.file("music.mp3");
    ASSERT_TRUE(audiotest::writeMp3Tone(music, 2, 44100, 44100));
    ASSERT_EQ(0, runProbe("'" + music + "' 1.0"));
    Recording recording;
    ASSERT_TRUE(readRecording(dir.file("out.wav"), recording));
    // A one-second tone must leave over 1.4 s of recording, at least 0.7 s of it above 0.1 RMS,
    // and end in 0.3 s of near silence.
    ASSERT_GT(recording.seconds(), 1.4);
    EXPECT_GT(recording.longestAudible(0.1), 0.7);
    EXPECT_LT(recording.rms(recording.seconds() - 0.3, recording.seconds()), 1e-3);
}

TEST_F(AudioProbeTest, EffectIsAudibleAndMissingFilesFail)
{
    const std::string effect = dir.file("pop.mp3");
    ASSERT_TRUE(audiotest::writeMp3Tone(effect, 1, 44100, 44100 * 2));
    ASSERT_EQ(0, runProbe("--effect '" + effect + "' 1.0"));
    Recording recording;
    ASSERT_TRUE(readRecording(dir.file("out.wav"), recording));
    EXPECT_GT(recording.longestAudible(0.05), 0.7);
    EXPECT_LT(recording.rms(recording.seconds() - 0.3, recording.seconds()), 1e-3);

    // Missing files in either mode, no arguments and a non-numeric second argument must all make
    // the probe exit with non-zero status.
    EXPECT_NE(0, runProbe("'" + dir.file("missing.mp3") + "' 0.1"));
    EXPECT_NE(0, runProbe("--effect '" + dir.file("missing.mp3") + "' 0.1"));
    EXPECT_NE(0, runProbe(""));
    EXPECT_NE(0, runProbe("'" + effect + "' nonsense"));
}

} // namespace
