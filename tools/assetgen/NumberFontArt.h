#pragma once

class AssetJobs;

// The number fonts: character-map pictures with the cells ".", "/" and
// "0".."9" in one row, written as plain PNG files.
class NumberFontArt {
public:
    static void addJobs(AssetJobs& jobs);
};
