// Prints every problem the validator finds in the level table and the
// table's totals and shape beside their stated values; exits 1 when a
// level breaks a rule (a shape that differs is reported, not failed).
#include "LevelValidator.h"
#include "TableShape.h"

#include "base/KSPoolManager.h"
#include "levels/MapConfig.h"

#include <cstdio>

int main()
{
    kestrel::KSPoolManager::sharedPoolManager()->push();
    MapConfig* config = new MapConfig();
    LevelValidator::Report report = LevelValidator::checkTable(*config);
    std::fputs(report.text().c_str(), stdout);
    std::fputs(formatTableShape(measureTableShape(*config)).c_str(), stdout);
    bool clean = report.clean();
    config->release();
    kestrel::KSPoolManager::purgePoolManager();
    return clean ? 0 : 1;
}
