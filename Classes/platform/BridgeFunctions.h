#pragma once

#include <functional>
#include <string>

namespace kestrel {
class KSNode;
}

// Plain functions through which screens reach the platform services.

// Opens an http or https address outside the game; "" does nothing, other
// schemes are refused and logged.
void openURLString(const char* url);
void showMainInterstitial();
void showMapInterstitial();
void showMapLeftInterstitial();
void showMapRightInterstitial();
void startSinaLogin();
void onSinaAuthorizeCode(const char* code);
void shareToWeibo(int kind);
void loginWeibo();
void queryOfferWallPoints();
void openOfferWall(int button);
// True when the key's online value equals the text exactly.
bool isOnlineConfigEqual(const char* key, const char* expected);
// The setting "device.idiom": "pad", "phone", or "auto" (the default: a
// tablet when the window is 4:3).
bool isPad();
void setOfferWallShopView(kestrel::KSNode* shopView);
// The text cut to a display width: U+4E01 to U+9FFE count 2, every other
// character 1. Past the limit the text keeps one character fewer than would
// fit, followed by "..."; the cut never splits a character and the result
// is valid UTF-8 (damaged input bytes become U+FFFD).
std::string truncateToDisplayWidth(const char* text, int limit);
// The build's version text.
const char* getBundleVersion();

// Where the bridges that reach the microblog and offer-wall services go; the
// owning services set them. A bridge without a receiver logs and does nothing.
struct BridgeReceivers {
    std::function<void()> startSinaLogin;
    std::function<void(const std::string&)> sinaAuthorizeCode;
    std::function<void(int)> shareToWeibo;
    std::function<void()> loginWeibo;
    std::function<void()> queryOfferWallPoints;
    std::function<void(int)> openOfferWall;
    std::function<void(kestrel::KSNode*)> setOfferWallShopView;

    static BridgeReceivers& shared();
};
