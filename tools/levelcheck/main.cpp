// Prints every problem the validator finds in the level table and the
// table's totals; exits 1 when a level breaks a rule.
#include "LevelValidator.h"

#include "base/KSPoolManager.h"
#include "levels/MapConfig.h"

#include <cstdio>

int main()
{
    kestrel::KSPoolManager::sharedPoolManager()->push();
    MapConfig* config = new MapConfig();
    LevelValidator::Report report = LevelValidator::checkTable(*config);
    std::fputs(report.text().c_str(), stdout);
    bool clean = report.clean();
    config->release();
    kestrel::KSPoolManager::purgePoolManager();
    return clean ? 0 : 1;
}
