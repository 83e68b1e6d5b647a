#include "SheetCatalog.h"

#include "SheetSpec.h"
#include "TowerArt.h"

std::vector<SheetSpec> SheetCatalog::allSheets(const LevelTable& levels)
{
    (void)levels;
    std::vector<SheetSpec> sheets;
    TowerArt::addSheets(sheets);
    return sheets;
}

std::vector<SheetSpec> SheetCatalog::reviewSheets()
{
    return {TowerArt::overview()};
}
