#pragma once

#include <cstdint>
#include <vector>

// Small synthesised sounds in the game's manner: plucks, pops, whooshes,
// chimes, booms, creature voices and looping chiptune music. Samples are
// mono floats at 44.1 kHz in -1..1.
class SoundSynth {
public:
    static std::vector<float> pluck(double frequency, double seconds);
    static std::vector<float> pop(double frequency);
    static std::vector<float> whoosh(double seconds, bool rising, uint32_t seed);
    static std::vector<float> chime(const std::vector<double>& notes, double step);
    static std::vector<float> boom(double seconds, uint32_t seed);
    // A creature's squeak or grunt: pitch sweep through a vowel-like buzz.
    static std::vector<float> voice(double pitch, double seconds, double sweep, uint32_t seed);
    // A loop of bars of square-wave melody, triangle bass and noise drums.
    static std::vector<float> music(int bars, double tempo, int rootNote, bool minor, uint32_t seed);

    static double noteFrequency(int midiNote);
};
