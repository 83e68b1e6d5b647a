#include "data/ShareScreenshot.h"

#include "data/ScreenshotCanvas.h"

#include "base/KSArray.h"
#include "nodes/KSNode.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

using namespace kestrel;

bool saveShareScreenshot(ScreenshotCanvasFactory* canvases, KSNode* source, std::initializer_list<int> leftOut,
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
        if (std::find(leftOut.begin(), leftOut.end(), child->getTag()) == leftOut.end())
            canvas->draw(child);
    }
    canvas->end();
    const std::string path = folder + "game.jpg";
    const std::string partial = folder + "game.partial.jpg";
    if (canvas->saveToFile(partial) && std::rename(partial.c_str(), path.c_str()) == 0)
        return true;
    std::remove(partial.c_str());
    return false;
}
