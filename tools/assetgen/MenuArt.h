#pragma once

#include <vector>

struct SheetSpec;

// The sheets of the help, settings and cross-promotion screens, and the
// tower pictures of "Items04" that help and the new-tower popup show.
class MenuArt {
public:
    static void addSheets(std::vector<SheetSpec>& sheets);
};
