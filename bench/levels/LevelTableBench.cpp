// Cost of building the level table at start-up (about 3,400 objects made and
// drained once) and of a reader reaching a record by its level number.
#include "base/KSPoolManager.h"
#include "levels/MapConfig.h"
#include "model/MapLevel.h"

#include <benchmark/benchmark.h>

using namespace kestrel;

static void BM_BuildLevelTable(benchmark::State& state)
{
    for (auto _ : state) {
        MapConfig* config = new MapConfig();
        KSPoolManager::sharedPoolManager()->pop();
        benchmark::DoNotOptimize(config->level(65));
        config->release();
    }
    KSPoolManager::purgePoolManager();
}
BENCHMARK(BM_BuildLevelTable);

static void BM_LevelLookup(benchmark::State& state)
{
    MapConfig* config = new MapConfig();
    KSPoolManager::sharedPoolManager()->pop();
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(config->level(n % 67));
        ++n;
    }
    config->release();
    KSPoolManager::purgePoolManager();
}
BENCHMARK(BM_LevelLookup);
