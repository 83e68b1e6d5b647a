/*
 * Forwards the plain hooks: the ad hooks call their interstitial functions, downloads go through
 * the shared bridge and web pages through openURLString; the config and channel lookups give empty
 * strings.
 */
#include "platform/PlatformHooks.h"

#include "platform/BridgeFunctions.h"
#include "platform/PlatformBridge.h"

using kestrel::KSString;

void showMainSceneAd()
{
    showMainInterstitial();
}

void showMapSceneAd()
{
    showMapInterstitial();
}

void showMapSceneLeftAd()
{
    showMapLeftInterstitial();
}

void showMapSceneRightAd()
{
    showMapRightInterstitial();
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
    // Null pointers become "" before they reach std::string.
    PlatformBridge::shared()->download(url ? url : "", path ? path : "");
}

void openWebPage(const char* url)
{
    openURLString(url);
}

int platformIntHook(int value)
{
    return value;
}
