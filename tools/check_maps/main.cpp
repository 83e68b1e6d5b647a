// check_maps --levels FILE RESOURCES
// Checks "Themes/Maps/BG%02d.tmx" of every level in FILE; prints each problem
// and exits 1 when there is any.
#include "LevelTable.h"
#include "MapChecker.h"
#include "base/KSPoolManager.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string levelsFile, resources;
    // The first argument that is not "--levels" with a value becomes the resources path and later
    // ones are ignored; a trailing "--levels" with no value is itself taken as that path.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--levels") == 0 && i + 1 < argc)
            levelsFile = argv[++i];
        else if (resources.empty())
            resources = argv[i];
    }
    // Usage and load errors exit with 2, apart from the exit 1 that reports map problems.
    if (levelsFile.empty() || resources.empty()) {
        std::fprintf(stderr, "usage: check_maps --levels FILE RESOURCES\n");
        return 2;
    }
    LevelTable levels;
    std::string error;
    if (!levels.load(levelsFile, error)) {
        std::fprintf(stderr, "check_maps: %s\n", error.c_str());
        return 2;
    }
    // Pushes an autorelease pool before any engine objects are created, and the pool manager is
    // purged after all maps.
    kestrel::KSPoolManager::sharedPoolManager()->push();
    int problems = 0;
    for (const LevelNeeds& needs : levels.levels()) {
        char name[64];
        // Level 7 gives "/Themes/Maps/BG07.tmx", appended to the resources path.
        std::snprintf(name, sizeof name, "/Themes/Maps/BG%02d.tmx", needs.level);
        for (const std::string& problem : MapChecker::check(resources + name, needs)) {
            std::printf("%s\n", problem.c_str());
            ++problems;
        }
    }
    kestrel::KSPoolManager::purgePoolManager();
    std::printf("%zu maps checked, %d problems\n", levels.levels().size(), problems);
    return problems == 0 ? 0 : 1;
}
