#pragma once

#include <vector>

// MP3 (MPEG-1 layer III, 44.1 kHz, mono) through libsndfile.
class Mp3Encoder {
public:
    static constexpr int kSampleRate = 44100;
    // The file bytes, or an empty result when encoding fails.
    static std::vector<unsigned char> encode(const std::vector<float>& samples);
};
