// Texture unpacking and saving costs: an enciphered 2048 x 2048 RGBA texture
// read from its ".ksz" bytes, and a flush of a save of a few hundred keys.
#include "support/KSAppFolders.h"
#include "support/KSSettings.h"
#include "support/KSUserDefault.h"
#include "support/ZipUtils.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kestrel;

namespace {

// 2048 × 2048 × 4 = 16,777,216 bytes. Every fourth byte starts from 255, the rest from i % 97, and
// the whole value steps by 3 every 4096 bytes, truncated to 8 bits.
std::vector<unsigned char> textureBytes()
{
    std::vector<unsigned char> pixels(2048 * 2048 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>((i / 4096) * 3 + (i % 4 == 3 ? 255 : i % 97));
    return pixels;
}

void BM_InflateEncipheredTexture(benchmark::State& state)
{
    // Set before both the deflate and the inflate, so the two use the same key.
    ZipUtils::ksSetPvrEncryptionKey(1, 2, 3, 4);
    const std::vector<unsigned char> pixels = textureBytes();
    std::vector<unsigned char> container;
    ZipUtils::ksDeflateKSZ(pixels.data(), pixels.size(), true, container);
    for (auto _ : state) {
        // The inflate takes a non-const input, so each iteration hands it a fresh copy. Copying
        // the container is part of the measured time.
        std::vector<unsigned char> copy(container);
        unsigned char* out = nullptr;
        int length = ZipUtils::ksInflateKSZData(copy.data(), copy.size(), &out);
        benchmark::DoNotOptimize(length);
        std::free(out);
    }
    // Reported throughput counts the unpacked pixel bytes, not the container size.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_InflateEncipheredTexture)->Unit(benchmark::kMillisecond);

void BM_FlushSave(benchmark::State& state)
{
    char folder[] = "/tmp/ks-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    KSAppFolders::setWritableFolder(folder);
    // The settings are loaded before the store is first fetched.
    KSSettings::shared()->loadText(R"({"storeKey": [1, 2, 3, 4]})");
    KSUserDefault* store = KSUserDefault::sharedUserDefault();
    // 100 levels with two keys each, plus 60 counters, put 260 keys in the store that each flush
    // writes.
    for (int level = 1; level <= 100; ++level) {
        store->setIntegerForKey(("LD" + std::to_string(level) + "H").c_str(), level % 4);
        store->setIntegerForKey(("LD" + std::to_string(level) + "T").c_str(), level % 8);
    }
    for (int i = 0; i < 60; ++i)
        store->setIntegerForKey(("counter" + std::to_string(i)).c_str(), i * 1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->flush());
    KSUserDefault::purgeSharedUserDefault();
    std::system((std::string("rm -rf ") + folder).c_str());
}
BENCHMARK(BM_FlushSave)->Unit(benchmark::kMillisecond);

} // namespace
