#include "platform/PlatformHooks.h"

#include "platform/PlatformBridge.h"

using kestrel::KSString;

void showMainSceneAd()
{
    PlatformBridge::shared()->showInterstitial(PlatformBridge::kAdMainMenu);
}

void showMapSceneAd()
{
    PlatformBridge::shared()->showInterstitial(PlatformBridge::kAdMap);
}

void showMapSceneLeftAd()
{
    PlatformBridge::shared()->showInterstitial(PlatformBridge::kAdMapLeft);
}

void showMapSceneRightAd()
{
    PlatformBridge::shared()->showInterstitial(PlatformBridge::kAdMapRight);
}

KSString getOnlineConfigString(const char*)
{
    return KSString("");
}

KSString getChannelName()
{
    return KSString("");
}

void downloadFile(const char* url, const char* path)
{
    PlatformBridge::shared()->download(url ? url : "", path ? path : "");
}

void openWebPage(const char* url)
{
    if (!url || !*url)
        return;
    PlatformBridge::shared()->openUrl(url);
}

int platformIntHook(int value)
{
    return value;
}
