#pragma once

#include <vector>

struct SheetSpec;

// The sheets of the help, settings and cross-promotion screens.
class MenuArt {
public:
    static void addSheets(std::vector<SheetSpec>& sheets);
};
