#include "data/DataModel.h"

#include "CPlatfromSizeAdapter.h"
#include "base/KSArray.h"
#include "battle/GameOver.h"
#include "battle/TutorialLayer.h"
#include "data/ScreenshotCanvas.h"
#include "nodes/KSNode.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

using namespace kestrel;

namespace {
constexpr int kPanelContentTag = 9999;
constexpr int kLeftOutTags[] = {4, 15, GameOver::kWinTag, GameOver::kLoseTag, 61};
} // namespace

void DataModel::saveScreenshot(bool panel)
{
    KSNode* scene = battleLayer ? battleLayer->getParent() : nullptr;
    if (!scene)
        return;
    KSNode* source = scene;
    if (panel) {
        KSNode* holder = scene->getChildByTag(GameOver::kWinTag);
        source = holder ? holder->getChildByTag(kPanelContentTag) : nullptr;
    }
    saveScreenshotOf(source, {std::begin(kLeftOutTags), std::end(kLeftOutTags)});
}

void DataModel::saveScreenshotOf(KSNode* source, const std::vector<int>& leftOutTags)
{
    CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const int width = static_cast<int>(adapter->screenSize.width);
    const int height = static_cast<int>(adapter->screenSize.height);
    if (!source || !screenshotCanvases)
        return;
    std::unique_ptr<ScreenshotCanvas> canvas(screenshotCanvases->createCanvas(width, height));
    if (!canvas)
        return;
    canvas->begin();
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(source->getChildren(), item)
    {
        auto* child = static_cast<KSNode*>(item);
        if (std::find(leftOutTags.begin(), leftOutTags.end(), child->getTag()) == leftOutTags.end())
            canvas->draw(child);
    }
    canvas->end();
    // The canvas replaces the picture in one step: a failed write keeps the
    // previous one.
    canvas->saveToFile(std::string(writablePath.getCString()) + "game.jpg");
}
