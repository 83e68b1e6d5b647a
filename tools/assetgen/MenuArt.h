#pragma once

#include <vector>

struct SheetLayout;

// The sheets of the help, settings and cross-promotion screens.
class MenuArt {
public:
    static void addSheets(std::vector<SheetLayout>& sheets);
};
