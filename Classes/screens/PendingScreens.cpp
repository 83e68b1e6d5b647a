/*
 * Logs the pause menu's name through notBuilt and does nothing else.
 */
#include "screens/PendingScreens.h"

#include "platform/KSLog.h"

namespace {
void notBuilt(const char* name)
{
    kestrel::KSLog("screen not built yet: %s", name);
}
} // namespace

void PendingScreens::pauseGame(GameHUD*)
{
    notBuilt("pause menu");
}
