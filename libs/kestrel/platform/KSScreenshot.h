#pragma once

#include <string>

namespace kestrel {

class KSGLSurface;

// Writes the last frame drawn into a surface as an opaque RGB PNG. The file is written under a temporary
// name and renamed, so a failed write keeps any previous file. False on any failure (logged).
class KSScreenshot {
public:
    static bool saveSurfaceToPNG(const KSGLSurface& surface, const std::string& path);
};

} // namespace kestrel
