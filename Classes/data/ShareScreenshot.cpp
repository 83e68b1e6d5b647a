/*
 * Draws the source's children one by one into a canvas from the factory, then saves the result.
 * The canvas is held by a unique_ptr, so it is deleted on every return after it is created.
 */
#include "data/ShareScreenshot.h"

#include "data/ScreenshotCanvas.h"

#include "base/KSArray.h"
#include "nodes/KSNode.h"

#include <algorithm>
#include <memory>
#include <string>

using namespace kestrel;

bool saveShareScreenshot(ScreenshotCanvasFactory* canvases, KSNode* source, const std::vector<int>& leftOut,
                         int width, int height, const std::string& folder)
{
    if (!source || !canvases)
        return false;
    std::unique_ptr<ScreenshotCanvas> canvas(canvases->createCanvas(width, height));
    if (!canvas)
        return false;
    canvas->begin();
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(source->getChildren(), item)
    {
        auto* child = static_cast<KSNode*>(item);
        // A child is drawn only when its tag is not in leftOut; with an empty list every child is
        // drawn.
        if (std::find(leftOut.begin(), leftOut.end(), child->getTag()) == leftOut.end())
            canvas->draw(child);
    }
    canvas->end();
    // The canvas replaces the picture in one step: a failed write keeps the previous one.
    return canvas->saveToFile(folder + "game.jpg");
}
