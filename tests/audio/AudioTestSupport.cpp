/*
 * Implements the helpers the audio tests share: libsndfile writers for sine tones, an RMS meter
 * for 16-bit output, and device openers that replace the platform's usual device choice. The
 * loopback opener makes a device that mixes only when render is called, in stereo 16-bit at 44100
 * Hz. The limited-sources opener takes a normal context's sources so only a few remain free.
 */
#include "AudioTestSupport.h"

#include <AL/alext.h>
#include <sndfile.h>

#include <cmath>

namespace audiotest {

// Samples are interleaved with the same value on every channel; returns false if libsndfile cannot
// open the path in the given format or writes fewer frames than asked, and closes the file once
// opened.
bool writeTone(const std::string& path, int format, int channels, int sampleRate, int frames,
               double frequency, double amplitude)
{
    SF_INFO info = {};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        return false;
    }
    std::vector<double> samples(static_cast<size_t>(frames) * channels);
    for (int frame = 0; frame < frames; ++frame) {
        // The phase uses frame / sampleRate, so the pitch is the same at any rate; the default
        // amplitude of 0.5 gives an RMS near 0.354.
        const double value = amplitude * std::sin(2.0 * M_PI * frequency * frame / sampleRate);
        for (int channel = 0; channel < channels; ++channel) {
            samples[static_cast<size_t>(frame) * channels + channel] = value;
        }
    }
    const sf_count_t written = sf_writef_double(file, samples.data(), frames);
    sf_close(file);
    return written == frames;
}

bool writeMp3Tone(const std::string& path, int channels, int sampleRate, int frames)
{
    // If libsndfile cannot write MPEG Layer III, sf_open fails and this returns false.
    return writeTone(path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, channels, sampleRate, frames);
}

double rms(const int16_t* samples, size_t count)
{
    // Empty input returns 0 instead of dividing by zero.
    if (count == 0) {
        return 0.0;
    }
    double sum = 0.0;
    for (size_t index = 0; index < count; ++index) {
        // Dividing by 32768 maps -32768 to exactly -1.0, so full-scale output reads near 1.0.
        const double value = samples[index] / 32768.0;
        sum += value * value;
    }
    return std::sqrt(sum / static_cast<double>(count));
}

ALCdevice* LoopbackDeviceOpener::openDevice()
{
    // The loopback entry point comes from the extension lookup; without it openDevice returns
    // null, as if no device existed, and the device is kept for render.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    m_device = openLoopback ? openLoopback(nullptr) : nullptr;
    return m_device;
}

ALCcontext* LoopbackDeviceOpener::createContext(ALCdevice* device)
{
    // A loopback context must be told its output format; these values must match render, which
    // reads two 16-bit samples per frame at 44100 Hz, and the trailing 0 ends the list.
    static const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                        ALC_FORMAT_TYPE_SOFT,     ALC_SHORT_SOFT,
                                        ALC_FREQUENCY,            44100,
                                        0};
    return alcCreateContext(device, attributes);
}

std::vector<int16_t> LoopbackDeviceOpener::render(int frames)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(m_device, "alcRenderSamplesSOFT"));
    // Without a device or the render entry point, the zero-filled vector is returned, which reads
    // as silence.
    if (m_device && renderSamples) {
        renderSamples(m_device, samples.data(), frames);
    }
    return samples;
}

ALCcontext* LimitedSourcesOpener::createContext(ALCdevice* device)
{
    ALCcontext* context = alcCreateContext(device, nullptr);
    ALCcontext* previous = alcGetCurrentContext();
    // The new context is current only while its sources are taken; the previous one is restored
    // afterwards.
    alcMakeContextCurrent(context);
    // Take every source the context offers, then hand back a few; the
    // context frees the rest when it goes.
    std::vector<ALuint> taken;
    for (;;) {
        ALuint source = 0;
        // The error state is cleared before each alGenSources so the check reads that call's
        // result; the loop ends at the first failure.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            break;
        }
        taken.push_back(source);
    }
    // Frees up to m_sourcesLeft of the taken sources, fewer if the context gave fewer.
    for (int index = 0; index < m_sourcesLeft && !taken.empty(); ++index) {
        alDeleteSources(1, &taken.back());
        taken.pop_back();
    }
    // Clears any error left by the deletions so the caller's next check starts with no pending
    // error.
    alGetError();
    alcMakeContextCurrent(previous);
    return context;
}

} // namespace audiotest
