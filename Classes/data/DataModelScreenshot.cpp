#include "data/DataModel.h"

#include "CPlatfromSizeAdapter.h"
#include "battle/GameOver.h"
#include "battle/TutorialLayer.h"
#include "data/ShareScreenshot.h"
#include "nodes/KSNode.h"

#include <iterator>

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
    saveShareScreenshot(screenshotCanvases, source, leftOutTags, static_cast<int>(adapter->screenSize.width),
                        static_cast<int>(adapter->screenSize.height), writablePath.getCString());
}
