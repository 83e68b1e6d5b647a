// Costs of the per-frame object machinery: the pool drain must stay linear in
// the number of objects autoreleased during the frame.
#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSPoolManager.h"
#include "base/KSString.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace kestrel;

static void BM_AutoreleaseAndDrain(benchmark::State& state)
{
    // Range with multiplier 4 gives 256, 1024, 4096, 16384 and 65536 objects. Complexity then fits
    // the time per iteration against N, which is expected to be linear.
    const int64_t objects = state.range(0);
    for (auto _ : state) {
        for (int64_t i = 0; i < objects; ++i) {
            (new KSObject())->autorelease();
        }
        // Each iteration drains exactly the objects it autoreleased, so every measurement starts
        // from an empty pool.
        KSPoolManager::sharedPoolManager()->pop();
    }
    state.SetComplexityN(objects);
    KSPoolManager::purgePoolManager();
}
BENCHMARK(BM_AutoreleaseAndDrain)->RangeMultiplier(4)->Range(256, 65536)->Complexity(benchmark::oN);

static void BM_ArrayAppend(benchmark::State& state)
{
    // One stack object is appended 1024 times; only the array is allocated and released per
    // iteration.
    KSObject element;
    for (auto _ : state) {
        auto* array = new KSArray();
        for (int64_t i = 0; i < state.range(0); ++i) {
            array->addObject(&element);
        }
        array->release();
    }
}
BENCHMARK(BM_ArrayAppend)->Arg(1024);

static void BM_DictionaryTextLookup(benchmark::State& state)
{
    auto* dict = new KSDictionary();
    std::vector<std::string> keys;
    for (int i = 0; i < state.range(0); ++i) {
        keys.push_back("frame_" + std::to_string(i) + ".png");
        auto* value = new KSString(keys.back());
        dict->setObject(value, keys.back());
        value->release();
    }
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dict->objectForKey(keys[next]));
        // Keys are cycled round-robin, so every key is looked up in turn rather than one hot key.
        next = (next + 1) % keys.size();
    }
    dict->release();
}
BENCHMARK(BM_DictionaryTextLookup)->Arg(64)->Arg(4096);
