#pragma once

#include "platform/KADeviceOpener.h"

#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

// Writes a sine tone with libsndfile. format is a full libsndfile format
// (major | subtype | endianness); amplitude is a fraction of full scale.
bool writeTone(const std::string& path, int format, int channels, int sampleRate, int frames,
               double frequency = 440.0, double amplitude = 0.5);
// The same tone as an MP3 file.
bool writeMp3Tone(const std::string& path, int channels, int sampleRate, int frames);

// Root mean square of 16-bit samples, as a fraction of full scale.
double rms(const int16_t* samples, size_t count);

// A device that renders into memory on demand: output is checked without a
// sound card and without real time passing.
class LoopbackDeviceOpener : public KestrelAudio::platform::KADeviceOpener {
public:
    ALCdevice* openDevice() override;
    ALCcontext* createContext(ALCdevice* device) override;
    // Mixes the next frames of stereo 16-bit output at 44100 Hz.
    std::vector<int16_t> render(int frames);

private:
    ALCdevice* m_device = nullptr;
};

// No output device at all.
class NoDeviceOpener : public KestrelAudio::platform::KADeviceOpener {
public:
    ALCdevice* openDevice() override { return nullptr; }
};

// The default device with a context whose sources are all taken but a few.
class LimitedSourcesOpener : public KestrelAudio::platform::KADeviceOpener {
public:
    explicit LimitedSourcesOpener(int sourcesLeft) : m_sourcesLeft(sourcesLeft) {}
    ALCcontext* createContext(ALCdevice* device) override;

private:
    int m_sourcesLeft;
};

// Installs an opener for the lifetime of the object.
class ScopedDeviceOpener {
public:
    explicit ScopedDeviceOpener(KestrelAudio::platform::KADeviceOpener* opener)
    {
        KestrelAudio::platform::KADeviceOpener::setShared(opener);
    }
    ~ScopedDeviceOpener() { KestrelAudio::platform::KADeviceOpener::setShared(nullptr); }
};

} // namespace audiotest
