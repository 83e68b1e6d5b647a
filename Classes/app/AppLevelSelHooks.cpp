#include "app/AppLevelSelHooks.h"

#include "levelsel/LevelSel.h"
#include "platform/GameCenterInterface.h"
#include "shop/ShopDlg.h"
#include "weibo/WeiboCenter.h"

#include "nodes/KSLayer.h"

using kestrel::KSLayer;
using kestrel::KSPoint;

void AppLevelSelHooks::logEvent(int type, int value, int bucket)
{
    GameCenterInterface::create()->logEvent(type, value, bucket);
}

void AppLevelSelHooks::openShop(LevelSel* screen, int tab)
{
    ShopDlg* shop = screen ? ShopDlg::create() : nullptr;
    if (!shop)
        return;
    screen->addChild(shop, 100);
    if (tab == ShopDlg::kFiguresPage)
        shop->showTab(ShopDlg::kFiguresPage);
}

int AppLevelSelHooks::loginState()
{
    return WeiboCenter::shared()->getLoginState(0);
}

std::string AppLevelSelHooks::userId()
{
    return WeiboCenter::shared()->uid();
}

void AppLevelSelHooks::attachMap(KSLayer* mapLayer)
{
    WeiboCenter::shared()->attachMap(mapLayer, [mapLayer](int level) {
        auto* screen = dynamic_cast<LevelSel*>(mapLayer->getParent());
        return screen ? screen->getStagePosition(level) : KSPoint(0.0f, 0.0f);
    });
}

void AppLevelSelHooks::detachMap()
{
    WeiboCenter::shared()->detachMap();
}

bool AppLevelSelHooks::isTouchOnFriendAvatar(float x, float y, int level)
{
    return WeiboCenter::shared()->isTouchOnAvatar(KSPoint(x, y), level);
}
