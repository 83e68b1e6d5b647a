#pragma once

#include "AssetJobs.h"

#include <memory>
#include <string>

class OutputFolder;
class Picture;
struct SheetLayout;

// Renders a sheet's frames onto one texture and writes the property list
// (format 2) and its ".pvr.ksz" texture.
class SheetWriter {
public:
    // The packed texture, or null when the frames do not fit.
    static std::unique_ptr<Picture> render(const SheetLayout& sheet, std::string* plist);
    static bool write(const SheetLayout& sheet, OutputFolder& output);
    // The property list and texture files of the sheet; false when it cannot be made.
    static bool encode(const SheetLayout& sheet, std::vector<AssetJobs::File>& files);
    static std::string baseName(const std::string& path);
};
