#pragma once

#include "SheetLayout.h"

#include <vector>

// The microblog screens' pictures: the friends ranking dialog (added to the
// level-selection sheet "LevelSel02-hd"), the login invitation (added to
// "WeiboComic-hd") and the small counter backing of the common sheet.
class SocialArt {
public:
    // Adds to sheets made before; call after the level-selection and front art.
    static void addSheets(std::vector<SheetLayout>& sheets);
};
