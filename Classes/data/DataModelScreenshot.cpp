#include "data/DataModel.h"

#include "CPlatfromSizeAdapter.h"
#include "battle/GameOver.h"
#include "battle/TutorialLayer.h"
#include "data/ShareScreenshot.h"
#include "nodes/KSNode.h"

#include <string>

using namespace kestrel;

namespace {
constexpr int kPanelContentTag = 9999;
} // namespace

void DataModel::saveScreenshot(bool panel)
{
    CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const int width = static_cast<int>(adapter->screenSize.width);
    const int height = static_cast<int>(adapter->screenSize.height);
    KSNode* scene = battleLayer ? battleLayer->getParent() : nullptr;
    if (!scene)
        return;
    KSNode* source = scene;
    if (panel) {
        KSNode* holder = scene->getChildByTag(GameOver::kWinTag);
        source = holder ? holder->getChildByTag(kPanelContentTag) : nullptr;
    }
    saveShareScreenshot(screenshotCanvases, source, {4, 15, GameOver::kWinTag, GameOver::kLoseTag, 61}, width, height,
                        writablePath.getCString());
}
