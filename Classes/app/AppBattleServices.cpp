#include "app/AppBattleServices.h"

#include "dialogs/LevelMissionDlg.h"
#include "dialogs/StoneToPropDlg.h"
#include "platform/GameCenterInterface.h"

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
    if (dialog)
        dialog->setProp(propTag);
    return dialog;
}
