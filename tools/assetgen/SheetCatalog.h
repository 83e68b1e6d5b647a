#pragma once

#include <vector>

class LevelTable;
struct SheetLayout;

// Every sprite sheet the generator makes. A new group of sheets adds its
// builder's addSheets call here.
class SheetCatalog {
public:
    static std::vector<SheetLayout> allSheets(const LevelTable& levels);
    // Pictures for review only, never written to the resource folder.
    static std::vector<SheetLayout> reviewSheets();
};
