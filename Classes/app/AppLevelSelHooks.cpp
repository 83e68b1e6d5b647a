/*
 * Answers level selection's hooks by building the dialog each one names and adding it to the
 * screen, or by forwarding to the platform interface, the microblog centre or the sharing bridge.
 * The life, request and roulette dialogs go under a fixed tag that is checked first, so a repeated
 * request while one is open does nothing. The ranking, login, shop and gems dialogs carry no such
 * check, so each call adds another. lifeStarsTicked finds the open dialogs again by those tags.
 */
#include "app/AppLevelSelHooks.h"

#include "dialogs/LifeLessDlg.h"
#include "dialogs/LifeRequestDlg.h"
#include "dialogs/RouletteDlg.h"
#include "levelsel/LevelSel.h"
#include "menu/GetStoneDlg.h"
#include "platform/BridgeFunctions.h"
#include "platform/GameCenterInterface.h"
#include "shop/ShopDlg.h"
#include "weibo/FriendHonorDlg.h"
#include "weibo/LoginDlg.h"
#include "weibo/WeiboCenter.h"

#include "nodes/KSLayer.h"

using kestrel::KSLayer;
using kestrel::KSPoint;

void AppLevelSelHooks::logEvent(int type, int value, int bucket)
{
    GameCenterInterface::create()->logEvent(type, value, bucket);
}

void AppLevelSelHooks::openFriendRanking(LevelSel* screen, int mode)
{
    if (FriendHonorDlg* dialog = FriendHonorDlg::create()) {
        screen->addChild(dialog, FriendHonorDlg::kDialogZ);
        dialog->setMode(mode);
    }
}

void AppLevelSelHooks::openLoginDialog(LevelSel* screen)
{
    if (LoginDlg* dialog = LoginDlg::create())
        screen->addChild(dialog, LoginDlg::kLevelSelZ);
}

void AppLevelSelHooks::openLifeLess(LevelSel* screen)
{
    // An existing child under the tag means the notice is already open.
    if (!screen || screen->getChildByTag(LifeLessDlg::kTag))
        return;
    if (LifeLessDlg* notice = LifeLessDlg::create())
        screen->addChild(notice, 99, LifeLessDlg::kTag);
}

void AppLevelSelHooks::openLifeRequest(LevelSel* screen, int tab)
{
    if (!screen || screen->getChildByTag(LifeRequestDlg::kTag))
        return;
    if (LifeRequestDlg* dialog = LifeRequestDlg::create()) {
        screen->addChild(dialog, 99, LifeRequestDlg::kTag);
        dialog->setTab(tab);
    }
}

void AppLevelSelHooks::lifeStarsTicked(LevelSel* screen, int stars, bool starArrived)
{
    if (!screen)
        return;
    if (starArrived) {
        // The cast skips a child of another class under the same tag; an arriving star goes to the
        // request dialog, any other tick to the life notice's countdown.
        if (auto* dialog = dynamic_cast<LifeRequestDlg*>(screen->getChildByTag(LifeRequestDlg::kTag)))
            dialog->flashStar(stars);
    } else if (auto* notice = dynamic_cast<LifeLessDlg*>(screen->getChildByTag(LifeLessDlg::kTag))) {
        notice->refreshCountdown();
    }
}

void AppLevelSelHooks::openRoulette(LevelSel* screen)
{
    if (!screen || screen->getChildByTag(RouletteDlg::kTag))
        return;
    if (RouletteDlg* wheel = RouletteDlg::create())
        screen->addChild(wheel, 99, RouletteDlg::kTag);
}

void AppLevelSelHooks::openShop(LevelSel* screen, int tab)
{
    // A null screen builds nothing.
    ShopDlg* shop = screen ? ShopDlg::create() : nullptr;
    if (!shop)
        return;
    screen->addChild(shop, 100);
    // Only the figures page is chosen explicitly; any other tab leaves the shop on its default
    // page.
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
    // The callback keeps the raw layer pointer and looks up the layer's parent at each call, so it
    // holds only while the layer lives; detachMap is its counterpart. A layer not under a LevelSel
    // gets (0, 0) for every level.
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

void AppLevelSelHooks::showGetStones(LevelSel* screen, int kind)
{
    GetStoneDlg* notice = screen ? GetStoneDlg::create() : nullptr;
    if (!notice)
        return;
    // Kind 2 is the rating reward and every other kind shows the login picture; z 9999 puts the
    // rating notice over a login one at 9998.
    const bool rating = kind == 2;
    notice->setPicture(rating ? GetStoneDlg::kRatingPicture : GetStoneDlg::kLoginPicture);
    screen->addChild(notice, rating ? kRateRewardZ : kLoginRewardZ);
}

void AppLevelSelHooks::share(int kind)
{
    ::shareToWeibo(kind);
}
