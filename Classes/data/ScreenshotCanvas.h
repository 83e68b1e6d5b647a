#pragma once

#include <string>

namespace kestrel {
class KSNode;
}

// An off-screen picture the screenshot draws into: the render texture in
// the game, a recorder in tests.
class ScreenshotCanvas {
public:
    virtual ~ScreenshotCanvas() = default;

    virtual void begin() = 0;
    virtual void draw(kestrel::KSNode* node) = 0;
    virtual void end() = 0;
    // Encodes by the path's ending and replaces the file the way
    // KSFileSystem::replaceFile does (whole or not at all, synced); false
    // when the old file stays.
    virtual bool saveToFile(const std::string& path) = 0;
};

// Makes canvases of a pixel size; null when none can be made.
class ScreenshotCanvasFactory {
public:
    virtual ~ScreenshotCanvasFactory() = default;
    virtual ScreenshotCanvas* createCanvas(int width, int height) = 0;
};
