#pragma once

#include <string>

// Runs every builder of the generator into one resource folder.
class AssetGenerator {
public:
    struct Options {
        std::string levelsFile;
        std::string settingsFile;
        std::string stampFile;
        std::string outputFolder;
        std::string contactSheetFolder;
    };

    static bool run(const Options& options);
};
