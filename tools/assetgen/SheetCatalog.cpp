/*
 * Builds the full list of sprite sheet layouts by letting each art group append to one vector in a
 * fixed order, and returns a separate short list of pictures kept for review. The order counts
 * because a builder that looks a sheet up by path finds one appended earlier, or else appends a
 * new empty sheet of that path at the end.
 */
#include "SheetCatalog.h"

#include "BattleDialogArt.h"
#include "CommonArt.h"
#include "DialogArt.h"
#include "EffectArt.h"
#include "FrontArt.h"
#include "MenuArt.h"
#include "HudArt.h"
#include "LevelMapArt.h"
#include "LevelSelUiArt.h"
#include "MonsterArt.h"
#include "ObstacleArt.h"
#include "ParvelArt.h"
#include "SheetLayout.h"
#include "ShopArt.h"
#include "SocialArt.h"
#include "ThemeArt.h"
#include "TowerArt.h"

// Only the level map builder reads the level table.
std::vector<SheetLayout> SheetCatalog::allSheets(const LevelTable& levels)
{
    std::vector<SheetLayout> sheets;
    CommonArt::addSheets(sheets);
    TowerArt::addSheets(sheets);
    MonsterArt::addSheets(sheets);
    ParvelArt::addSheets(sheets);
    HudArt::addSheets(sheets);
    ObstacleArt::addSheets(sheets);
    ThemeArt::addSheets(sheets);
    EffectArt::addSheets(sheets);
    FrontArt::addSheets(sheets);
    MenuArt::addSheets(sheets);
    LevelMapArt::addSheets(sheets, levels);
    LevelSelUiArt::addSheets(sheets);
    ShopArt::addSheets(sheets);
    // Last: it adds frames to sheets made above.
    BattleDialogArt::addSheets(sheets);
    DialogArt::addSheets(sheets);
    SocialArt::addSheets(sheets);
    return sheets;
}

std::vector<SheetLayout> SheetCatalog::reviewSheets()
{
    return {TowerArt::overview()};
}
