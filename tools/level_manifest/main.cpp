// level_manifest [OUTPUT]: writes levels.json (default: ./levels.json) with
// what every level's map must carry.
#include "LevelManifest.h"

#include "base/KSPoolManager.h"
#include "levels/MapConfig.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "levels.json";
    kestrel::KSPoolManager::sharedPoolManager()->push();
    MapConfig* config = new MapConfig();
    bool written = LevelManifest::writeFile(*config, path);
    config->release();
    kestrel::KSPoolManager::purgePoolManager();
    if (!written) {
        std::fprintf(stderr, "level_manifest: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
