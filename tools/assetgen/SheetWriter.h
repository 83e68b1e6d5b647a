#pragma once

#include <memory>
#include <string>

class OutputFolder;
class Picture;
struct SheetSpec;

// Renders a sheet's frames onto one texture and writes the property list
// (format 2) and its ".pvr.ksz" texture.
class SheetWriter {
public:
    // The packed texture, or null when the frames do not fit.
    static std::unique_ptr<Picture> render(const SheetSpec& sheet, std::string* plist);
    static bool write(const SheetSpec& sheet, OutputFolder& output);
    static std::string baseName(const std::string& path);
};
