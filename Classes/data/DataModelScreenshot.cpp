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
    // The children draw in design points, unscaled by the adapter: a picture
    // of the screen's size would hold the design area with bands beside it
    // on any screen of another shape (1024 x 768).
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    saveShareScreenshot(screenshotCanvases, source, leftOutTags, static_cast<int>(design.width),
                        static_cast<int>(design.height), writablePath.getCString());
}
