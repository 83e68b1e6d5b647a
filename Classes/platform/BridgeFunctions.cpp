/*
 * Implements the plain bridge functions. Ad and address calls go straight to the platform bridge.
 * Microblog and offer-wall calls go through the shared BridgeReceivers table, which the owning
 * services fill in. The remaining functions answer from settings, the analytics service's online
 * values or the window size. truncateToDisplayWidth repairs its UTF-8 input and then measures it
 * as UTF-16 units.
 */
#include "platform/BridgeFunctions.h"

#include "platform/AnalyticsService.h"
#include "platform/PlatformBridge.h"
#include "platform/PlatformSettings.h"
#include "platform/UrlText.h"

#include "core/KSDirector.h"
#include "platform/KSLog.h"

#include <utf8cpp/utf8.h>

#include <cmath>
#include <iterator>

using kestrel::KSLog;

namespace {

// Runs the receiver when one is set; logs the bridge's name otherwise.
template <typename Receiver, typename... Args>
void forward(const Receiver& receiver, const char* name, Args... args)
{
    // An unset std::function tests false, so a bridge without a receiver only logs its name.
    if (receiver)
        receiver(args...);
    else
        KSLog("%s: no service", name);
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

int widthOf(char16_t unit)
{
    // A surrogate pair counts 1 per unit, so a character outside the basic plane weighs 2 in
    // total.
    return unit >= 0x4E01 && unit <= 0x9FFE ? 2 : 1;
}

} // namespace

BridgeReceivers& BridgeReceivers::shared()
{
    static BridgeReceivers receivers;
    return receivers;
}

void openURLString(const char* url)
{
    // Null and empty text return without a log line; any other non-web address is refused, with
    // only its scheme and host logged.
    if (!url || !*url)
        return;
    if (!PlatformBridge::isWebAddress(url)) {
        KSLog("address refused: %s", UrlText::schemeAndHost(url).c_str());
        return;
    }
    PlatformBridge::shared()->openUrl(url);
}

void showMainInterstitial()
{
    PlatformBridge::shared()->showInterstitial(PlatformBridge::kAdMainMenu);
}

void showMapInterstitial()
{
    PlatformBridge::shared()->showInterstitial(PlatformBridge::kAdMap);
}

void showMapLeftInterstitial()
{
    PlatformBridge::shared()->showInterstitial(PlatformBridge::kAdMapLeft);
}

void showMapRightInterstitial()
{
    PlatformBridge::shared()->showInterstitial(PlatformBridge::kAdMapRight);
}

void startSinaLogin()
{
    forward(BridgeReceivers::shared().startSinaLogin, "microblog login");
}

void onSinaAuthorizeCode(const char* code)
{
    forward(BridgeReceivers::shared().sinaAuthorizeCode, "microblog authorisation", std::string(code ? code : ""));
}

void shareToWeibo(int kind)
{
    forward(BridgeReceivers::shared().shareToWeibo, "microblog share", kind);
}

void loginWeibo()
{
    forward(BridgeReceivers::shared().loginWeibo, "microblog login");
}

void queryOfferWallPoints()
{
    forward(BridgeReceivers::shared().queryOfferWallPoints, "offer-wall points");
}

void openOfferWall(int button)
{
    forward(BridgeReceivers::shared().openOfferWall, "offer wall", button);
}

void setOfferWallShopView(kestrel::KSNode* shopView)
{
    forward(BridgeReceivers::shared().setOfferWallShopView, "offer-wall shop view", shopView);
}

bool isOnlineConfigEqual(const char* key, const char* expected)
{
    std::string value;
    // A null key or null expected text fails before the analytics service is asked.
    if (!key || !expected || !AnalyticsService::shared()->onlineValue(key, value))
        return false;
    return value == expected;
}

bool isPad()
{
    // An explicit "pad" or "phone" wins; any other value falls through to the window check.
    const std::string idiom = PlatformSettings::shared()->getString("device.idiom", "auto");
    if (idiom == "pad")
        return true;
    if (idiom == "phone")
        return false;
    const kestrel::KSSize size = kestrel::KSDirector::sharedDirector()->getWinSize();
    if (size.width <= 0 || size.height <= 0)
        return false;
    // Only a landscape 4:3 window passes: 1024 by 768 gives 1.333 and passes, while 768 by 1024
    // gives 0.75 and fails.
    return std::fabs(size.width / size.height - 4.0f / 3.0f) < 0.01f;
}

std::string truncateToDisplayWidth(const char* text, int limit)
{
    if (!text)
        return std::string();
    const std::string source(text);
    std::string valid;
    // Damaged bytes become U+FFFD first, so the conversion below gets valid input.
    utf8::replace_invalid(source.begin(), source.end(), std::back_inserter(valid));
    std::u16string units;
    utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(units));

    int width = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        width += widthOf(units[i]);
        // With limit 5 and "abcdefg", the width reaches 6 at i=5, so units 0 to 3 are kept and the
        // result is "abcd..."; if the very first unit already exceeds the limit, only "..." is
        // returned.
        if (width <= limit)
            continue;
        std::u16string kept = units.substr(0, i == 0 ? 0 : i - 1);
        // Half of a pair is no character.
        if (!kept.empty() && isHighSurrogate(kept.back()))
            kept.pop_back();
        std::string result;
        utf8::utf16to8(kept.begin(), kept.end(), std::back_inserter(result));
        return result + "...";
    }
    // Text that fits is returned in its repaired form, without "...".
    return valid;
}

const char* getBundleVersion()
{
    // Defined by the build from the project's version.
    return VANTOREL_VERSION;
}
