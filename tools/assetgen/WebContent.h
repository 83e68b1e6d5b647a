#pragma once

class AssetJobs;

// The content server's files for play on one machine, under "web/" of the
// output folder (the fake network serves that folder): the main menu's news
// picture and page, the earlier game's page, the rating page and the
// cross-promotion sheet with one page per picture.
class WebContent {
public:
    static constexpr const char* kFolder = "web/";
    static constexpr int kPromotionPictures = 9;

    static void addJobs(AssetJobs& jobs);
};
