#include "app/AppLevelSelHooks.h"

#include "levelsel/LevelSel.h"
#include "platform/GameCenterInterface.h"
#include "shop/ShopDlg.h"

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
