/*
 * Generates short mono sounds as float sample vectors at kRate samples per second. Each generator
 * runs an oscillator or filtered noise through an exponential or half-sine envelope, then
 * fadeEdges ramps both ends. The noise generators draw from an Lcg seeded by the caller. square
 * and triangle take a phase measured in cycles, so callers add frequency / kRate to it per sample.
 * music combines lead, bass, kick and hi-hat for each eighth-note step.
 */
#include "SoundSynth.h"

#include "DrawKit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRate = 44100.0;

// Truncates, so 0.12 s gives 5292 samples.
size_t samplesFor(double seconds)
{
    return static_cast<size_t>(seconds * kRate);
}

// Short fades at both ends stop clicks.
void fadeEdges(std::vector<float>& samples)
{
    // The ramp covers 200 samples (about 4.5 ms), or a quarter of the length for short sounds.
    // Vectors under 4 samples get no fade.
    const size_t fade = std::min<size_t>(200, samples.size() / 4);
    for (size_t i = 0; i < fade; ++i) {
        const float k = static_cast<float>(i) / fade;
        samples[i] *= k;
        samples[samples.size() - 1 - i] *= k;
    }
}

// Returns ±0.5. It is high for the first duty fraction of each cycle.
float square(double phase, double duty)
{
    return std::fmod(phase, 1.0) < duty ? 0.5f : -0.5f;
}

float triangle(double phase)
{
    const double p = std::fmod(phase, 1.0);
    // Rises from -0.5 at phase 0 to 0.5 at phase 0.5, then falls back.
    return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p) * 0.5f;
}

} // namespace

double SoundSynth::noteFrequency(int midiNote)
{
    // Uses equal temperament with note 69 at 440 Hz, so each semitone multiplies the frequency by
    // 2^(1/12). Note 60 gives about 261.6 Hz.
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

std::vector<float> SoundSynth::pluck(double frequency, double seconds)
{
    std::vector<float> out(samplesFor(seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        // The decay e^(-9t) falls to about 0.1 after 0.25 s. The second sine is the octave above,
        // at a quarter of the fundamental's weight.
        const double envelope = std::exp(-t * 9);
        out[i] = static_cast<float>(envelope * (0.6 * std::sin(2 * M_PI * frequency * t) +
                                                0.25 * std::sin(4 * M_PI * frequency * t)));
    }
    fadeEdges(out);
    return out;
}

std::vector<float> SoundSynth::pop(double frequency)
{
    std::vector<float> out(samplesFor(0.12));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        // The pitch starts at four times the frequency and slides down to it; a 900 Hz pop starts
        // near 3600 Hz. Summing the phase keeps the wave smooth while the pitch slides.
        phase += frequency * (1 + 3 * std::exp(-t * 60)) / kRate;
        out[i] = static_cast<float>(0.7 * std::exp(-t * 35) * std::sin(2 * M_PI * phase));
    }
    fadeEdges(out);
    return out;
}

std::vector<float> SoundSynth::whoosh(double seconds, bool rising, uint32_t seed)
{
    std::vector<float> out(samplesFor(seconds));
    Lcg random(seed);
    double low = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        // t runs from 0 to 1 over the whole sound. cutoff is the one-pole low-pass weight on the
        // noise, going from 0.02 to 0.32 when rising, or the other way. The sin(πt) envelope is
        // zero at both ends.
        const double t = i / static_cast<double>(out.size());
        const double cutoff = rising ? 0.02 + 0.3 * t : 0.32 - 0.3 * t;
        low += cutoff * (random.range(-1, 1) - low);
        out[i] = static_cast<float>(1.6 * low * std::sin(M_PI * t));
    }
    fadeEdges(out);
    return out;
}

std::vector<float> SoundSynth::chime(const std::vector<double>& notes, double step)
{
    // The length is step * notes.size() plus a 0.5 s tail. Accomplish has 5 notes at 0.14 s,
    // giving 1.2 s or 52920 samples. An empty note list gives 0.5 s of silence.
    std::vector<float> out(samplesFor(step * notes.size() + 0.5), 0.0f);
    for (size_t n = 0; n < notes.size(); ++n) {
        const size_t start = samplesFor(step * n);
        // Each note rings from its start to the end of the buffer and is added onto the earlier
        // notes. The partial at 2.01 times the note sits just off the octave.
        for (size_t i = 0; start + i < out.size(); ++i) {
            const double t = i / kRate;
            out[start + i] += static_cast<float>(0.35 * std::exp(-t * 5) *
                                                 (std::sin(2 * M_PI * notes[n] * t) +
                                                  0.3 * std::sin(2 * M_PI * notes[n] * 2.01 * t)));
        }
    }
    fadeEdges(out);
    return out;
}

std::vector<float> SoundSynth::boom(double seconds, uint32_t seed)
{
    std::vector<float> out(samplesFor(seconds));
    Lcg random(seed);
    double low = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        // Low-passed noise with weight 0.08, plus a sine sliding from 140 Hz down to 60 Hz, all
        // decaying as e^(-6t).
        low += 0.08 * (random.range(-1, 1) - low);
        out[i] = static_cast<float>(std::exp(-t * 6) * (2.2 * low + 0.5 * std::sin(2 * M_PI * (60 + 80 * std::exp(-t * 20)) * t)));
    }
    fadeEdges(out);
    return out;
}

std::vector<float> SoundSynth::voice(double pitch, double seconds, double sweep, uint32_t seed)
{
    std::vector<float> out(samplesFor(seconds));
    Lcg random(seed);
    double phase = 0;
    // One vibrato rate, 5 to 9 cycles per second, is drawn per call.
    const double vibrato = random.range(5, 9);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / static_cast<double>(out.size());
        // t is normalised, so the pitch runs from pitch * (1 - sweep/2) to pitch * (1 + sweep/2).
        // At 160 Hz with sweep -0.3, it goes from 184 Hz to 136 Hz. t * seconds turns the vibrato
        // back into real seconds.
        const double f = pitch * (1 + sweep * (t - 0.5)) * (1 + 0.03 * std::sin(2 * M_PI * vibrato * t * seconds));
        phase += f / kRate;
        const double buzz = square(phase, 0.3) * 0.6 + std::sin(2 * M_PI * phase * 2) * 0.25;
        out[i] = static_cast<float>(buzz * std::sin(M_PI * t) * 0.8);
    }
    fadeEdges(out);
    return out;
}

std::vector<float> SoundSynth::music(int bars, double tempo, int rootNote, bool minor, uint32_t seed)
{
    // Each bar has eight eighth-note steps. At tempo 120, an eighth lasts 0.25 s.
    const double beat = 60.0 / tempo;
    const double eighth = beat / 2;
    const int steps = bars * 8;
    std::vector<float> out(samplesFor(steps * eighth), 0.0f);
    Lcg random(seed);
    static const int kMajor[] = {0, 2, 4, 5, 7, 9, 11, 12};
    static const int kMinor[] = {0, 2, 3, 5, 7, 8, 10, 12};
    const int* scale = minor ? kMinor : kMajor;
    static const int kChords[] = {0, 5, 3, 4}; // I vi IV V in scale degrees
    // A two-bar melody of 16 steps, repeated. When next() % 5 is 0 the step is a rest (-1);
    // otherwise it is a scale degree from 0 to 7.
    std::vector<int> melody(16);
    for (int& note : melody)
        note = (random.next() % 5 == 0) ? -1 : static_cast<int>(random.next() % 8);
    for (int step = 0; step < steps; ++step) {
        const size_t start = samplesFor(step * eighth);
        const size_t length = samplesFor(eighth);
        // The chord changes each bar and cycles every four bars.
        const int chord = kChords[(step / 8) % 4];
        const int lead = melody[step % 16];
        // The lead sits an octave above the root, and the chord degree shifts it within the scale,
        // wrapping mod 8. With root 60 major, lead 6 and chord 3, (6 + 3) % 8 is 1, which gives
        // MIDI 74.
        const double leadFrequency = lead < 0 ? 0 : noteFrequency(rootNote + 12 + scale[(lead + chord) % 8]);
        const double bassFrequency = noteFrequency(rootNote - 12 + scale[chord % 8]);
        // A kick on every fourth step (every two beats), and a hi-hat on each odd, off-beat step.
        const bool kick = step % 4 == 0;
        const bool hat = step % 2 == 1;
        // Phases and the filter restart each step, so each lead note's e^(-5t) decay starts
        // afresh.
        double leadPhase = 0, bassPhase = 0, low = 0;
        // The start + i check keeps the last step inside the buffer when truncated start and
        // length overshoot the total.
        for (size_t i = 0; i < length && start + i < out.size(); ++i) {
            const double t = i / kRate;
            float sample = 0;
            if (leadFrequency > 0) {
                leadPhase += leadFrequency / kRate;
                sample += 0.22f * square(leadPhase, 0.25) * static_cast<float>(std::exp(-t * 5));
            }
            bassPhase += bassFrequency / kRate;
            sample += 0.35f * triangle(bassPhase);
            if (kick)
                sample += static_cast<float>(0.45 * std::exp(-t * 30) * std::sin(2 * M_PI * (50 + 90 * std::exp(-t * 40)) * t));
            if (hat) {
                low += 0.6 * (random.range(-1, 1) - low);
                // Subtracting the low-passed noise from fresh noise keeps only its high part,
                // which gives a short hiss.
                sample += static_cast<float>(0.08 * std::exp(-t * 80) * (random.range(-1, 1) - low));
            }
            out[start + i] += sample;
        }
    }
    // Loops start and end on silence-free joins: only the very edges fade.
    fadeEdges(out);
    return out;
}
