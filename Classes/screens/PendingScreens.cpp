#include "screens/PendingScreens.h"

#include "platform/KSLog.h"

namespace {
void notBuilt(const char* name)
{
    kestrel::KSLog("screen not built yet: %s", name);
}
} // namespace

void PendingScreens::showRateReward(LevelSel*)
{
    notBuilt("rating reward notice");
}

void PendingScreens::updateLifeStars(LevelSel*, int)
{
    notBuilt("life stars");
}

void PendingScreens::pauseGame(GameHUD*)
{
    notBuilt("pause menu");
}
