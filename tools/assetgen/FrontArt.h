#pragma once

#include <cairo.h>

#include <vector>

class AssetJobs;
struct SheetLayout;

// Start-up and front-page art: the launch pictures (plain PNG files), the
// common sheet's frames for the loading hub, dialogs, buttons and notices,
// the main menu's sheet and the first-run comic.
class FrontArt {
public:
    static void addCommonFrames(SheetLayout& common);
    static void addSheets(std::vector<SheetLayout>& sheets);
    static void addJobs(AssetJobs& jobs);
    // A landscape scene of the meadow under a sky, used by the launch
    // pictures and the front page.
    static void paintMeadow(cairo_t* cr, double w, double h);
};
