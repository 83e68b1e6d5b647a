// Effect plays cost a voice search and a few OpenAL calls; sounds are decoded
// once, whole. These measure both on OpenAL's null device.
#include "base/KSPoolManager.h"
#include "platform/KAAudioFileReader.h"
#include "platform/KASoundEngine.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace KestrelAudio::platform;

// A one-second 440 Hz MP3 in the temporary folder, written once.
const std::string& toneFile()
{
    // As a function-local static, the lambda runs once per process. The path is returned whether
    // or not writing succeeded.
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string file = std::string(tmp ? tmp : "/tmp") + "/bench_audio_tone.mp3";
        SF_INFO info = {};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
        if (SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info)) {
            std::vector<short> samples(44100 * 2);
            for (size_t frame = 0; frame < 44100; ++frame) {
                // Each frame writes the same sample to both interleaved channels, with an
                // amplitude of 12000 out of the short range.
                samples[frame * 2] = samples[frame * 2 + 1] =
                    static_cast<short>(12000 * std::sin(2 * M_PI * 440 * frame / 44100.0));
            }
            sf_writef_short(out, samples.data(), 44100);
            sf_close(out);
        }
        return file;
    }();
    return path;
}

void BM_DecodeMp3Second(benchmark::State& state)
{
    int32_t size = 0, format = 0, rate = 0;
    for (auto _ : state) {
        // The whole file is decoded on every iteration; size, format and rate are overwritten each
        // time.
        auto samples = KALoadAudioFileData(toneFile(), size, format, rate);
        benchmark::DoNotOptimize(samples.get());
    }
}
BENCHMARK(BM_DecodeMp3Second);

void BM_PlayEffectRoundRobin(benchmark::State& state)
{
    // An overwrite flag of 0 keeps any driver already chosen in the environment.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The pool pushed here collects objects the engine autoreleases, and the pop at the end drains
    // them.
    kestrel::KSPoolManager::sharedPoolManager()->push();
    KASoundEngine* engine = KASoundEngine::create();
    engine->loadBuffer(0, toneFile());
    for (auto _ : state) {
        // Every iteration plays buffer 0, so only the voice search and OpenAL calls vary.
        benchmark::DoNotOptimize(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false));
    }
    kestrel::KSPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_PlayEffectRoundRobin);

} // namespace
