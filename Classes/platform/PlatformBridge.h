#pragma once

#include <string>

// The platform services the game's screens reach through the plain hook
// functions: interstitial ads, file downloads and opening web pages outside
// the game. Main thread only.
class PlatformBridge {
public:
    enum AdPlacement { kAdMainMenu, kAdMap, kAdMapLeft, kAdMapRight };

    virtual ~PlatformBridge() = default;

    // The installed bridge (the local stand-in unless replaced).
    static PlatformBridge* shared();
    // Installs a replacement (not owned); null restores the stand-in.
    static void setShared(PlatformBridge* bridge);

    virtual void showInterstitial(AdPlacement placement) = 0;
    // Fetches the address and writes the body to the path when the request
    // succeeds; a failed request leaves an older file untouched.
    virtual void download(const std::string& url, const std::string& path) = 0;
    // Opens an http or https address outside the game; other schemes are
    // refused.
    virtual void openUrl(const std::string& url) = 0;

    // True for "http://" and "https://" addresses with a host.
    static bool isWebAddress(const std::string& url);
};
