#pragma once

#include <vector>

struct SheetLayout;

// The item shop ("Shop01-hd": frame, tabs, prop counters and pages, the
// Parvel figure holes), the stone shop and its offer-wall notice
// ("Shop02-hd"), and the no-stones pictures added to "Common01-hd".
class ShopArt {
public:
    // Call after the common sheet exists.
    static void addSheets(std::vector<SheetLayout>& sheets);
};
