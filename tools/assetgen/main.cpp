// assetgen [--levels FILE] [--settings FILE] [--stamp FILE] [--contact-sheet DIR] OUTPUT
// Draws the game's sprite sheets, maps, number fonts and sounds into OUTPUT.
// With --contact-sheet it writes review pictures of every sheet and map instead.
#include "AssetGenerator.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    AssetGenerator::Options options;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--levels") == 0 && hasValue)
            options.levelsFile = argv[++i];
        else if (std::strcmp(argv[i], "--settings") == 0 && hasValue)
            options.settingsFile = argv[++i];
        else if (std::strcmp(argv[i], "--stamp") == 0 && hasValue)
            options.stampFile = argv[++i];
        else if (std::strcmp(argv[i], "--contact-sheet") == 0 && hasValue)
            options.contactSheetFolder = argv[++i];
        else if (argv[i][0] != '-' && options.outputFolder.empty())
            options.outputFolder = argv[i];
        else {
            std::fprintf(stderr, "usage: assetgen [--levels FILE] [--settings FILE] [--stamp FILE] "
                                 "[--contact-sheet DIR] [OUTPUT]\n");
            return 2;
        }
    }
    if (options.outputFolder.empty() && options.contactSheetFolder.empty()) {
        std::fprintf(stderr, "assetgen: name an output folder or --contact-sheet DIR\n");
        return 2;
    }
    return AssetGenerator::run(options) ? 0 : 1;
}
