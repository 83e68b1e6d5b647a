#pragma once

#include <string>

struct SheetLayout;

// Review pictures: every frame of a sheet on a checkered grid with its name.
class ContactSheet {
public:
    // Writes "<folder>/<sheet path with '/' as '_'>.png"; false on failure.
    static bool write(const SheetLayout& sheet, const std::string& folder);
    static std::string fileNameFor(const std::string& sheetPath);
};
