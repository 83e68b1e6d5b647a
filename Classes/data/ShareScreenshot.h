#pragma once

#include <string>
#include <vector>

namespace kestrel {
class KSNode;
}
class ScreenshotCanvasFactory;

// Draws the children of source (except those whose tag is left out) into a
// canvas of the size and saves it as the folder's "game.jpg" for
// sharing; a failed write keeps the previous picture. False when nothing
// was saved.
bool saveShareScreenshot(ScreenshotCanvasFactory* canvases, kestrel::KSNode* source, const std::vector<int>& leftOut,
                         int width, int height, const std::string& folder);
