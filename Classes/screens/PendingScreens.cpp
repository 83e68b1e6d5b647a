#include "screens/PendingScreens.h"

#include "platform/KSLog.h"

using kestrel::KSScene;

namespace {
KSScene* notBuilt(const char* name)
{
    kestrel::KSLog("screen not built yet: %s", name);
    return nullptr;
}
} // namespace

KSScene* PendingScreens::mainMenu()
{
    return notBuilt("main menu");
}

KSScene* PendingScreens::recommend()
{
    return notBuilt("recommendations");
}

KSScene* PendingScreens::help()
{
    return notBuilt("help");
}

void PendingScreens::pauseGame(GameHUD*)
{
    notBuilt("pause menu");
}
