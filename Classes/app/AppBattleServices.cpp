/*
 * Implements the battle's services by forwarding each call to the owner named in the header;
 * GameCenterInterface::create() is called anew each time rather than kept.
 */
#include "app/AppBattleServices.h"

#include "dialogs/LevelMissionDlg.h"
#include "dialogs/StoneToPropDlg.h"
#include "platform/BridgeFunctions.h"
#include "platform/GameCenterInterface.h"
#include "weibo/WeiboCenter.h"

void AppBattleServices::keepAwake(bool on)
{
    GameCenterInterface::create()->setIdleTimerDisabled(on);
}

void AppBattleServices::logEvent(int type, int value, int bucket)
{
    GameCenterInterface::create()->logEvent(type, value, bucket);
}

CommonDlg* AppBattleServices::createMissionPanel()
{
    return LevelMissionDlg::create();
}

CommonDlg* AppBattleServices::createStoneToPropDlg(int propTag)
{
    StoneToPropDlg* dialog = StoneToPropDlg::create();
    // A failed create is returned as null; the prop tag is set only on a built dialog.
    if (dialog)
        dialog->setProp(propTag);
    return dialog;
}

void AppBattleServices::uploadStatus(int openedLevel, int goldCups, int allMissionLevels)
{
    WeiboCenter::shared()->uploadStatus(openedLevel, goldCups, allMissionLevels);
}

void AppBattleServices::shareToWeibo(int kind)
{
    ::shareToWeibo(kind);
}

void AppBattleServices::reportGameStats()
{
    GameCenterInterface::create()->reportGameStats();
}

void AppBattleServices::syncCloud()
{
    // Passes false for the same flag the menu services forward as showProgress.
    GameCenterInterface::create()->loadDocument(false);
}
