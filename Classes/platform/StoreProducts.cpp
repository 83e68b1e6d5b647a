/*
 * Maps store product numbers 1 to 15 to and from their "IAP2nn" identifiers, applies a bought
 * product to the save, and reads price labels from a JSON table keyed by language code.
 * configPrices fetches the online text and hands it to parsePrices. parsePrices picks the
 * language's table, or the fallback one, and turns each member name back into a product number
 * with numberOf and each price into text with priceText. Members that name no product or carry an
 * unusable price are dropped. grant tries stonesOf first, so stone products never reach the switch
 * of the other grants.
 */
#include "platform/StoreProducts.h"

#include "platform/AnalyticsService.h"
#include "platform/PlatformStateFile.h"
#include "save/UsersData.h"

#include <json/json.h>

#include <cstdio>
#include <cstdlib>

namespace {
constexpr const char* kPrefix = "IAP2";
constexpr const char* kFallbackLanguage = "_CN";
constexpr const char* kConfigSymbol = "\xC2\xA5"; // ¥

// The price as label text: numbers in their shortest form, texts as they
// stand; anything else or an over-long text is refused.
bool priceText(const Json::Value& price, std::string& out)
{
    if (price.isString()) {
        out = price.asString();
    } else if (price.isIntegral()) {
        // Non-negative integers take the unsigned branch, so values above the int64 range keep
        // their digits; negative ones take the signed branch.
        out = price.isUInt64() ? std::to_string(price.asUInt64()) : std::to_string(price.asInt64());
    } else if (price.isDouble()) {
        char buffer[40];
        // %.15g prints the shortest form up to 15 significant digits: 6.0 prints "6" and 12.5
        // prints "12.5".
        std::snprintf(buffer, sizeof buffer, "%.15g", price.asDouble());
        out = buffer;
    } else {
        return false;
    }
    // An empty string price, or one longer than kMaxPriceLength characters, is refused here even
    // though it was already written to out.
    return !out.empty() && out.size() <= StoreProducts::kMaxPriceLength;
}
} // namespace

std::string StoreProducts::identifierFor(int product)
{
    if (!valid(product))
        return std::string();
    char buffer[8];
    // Valid numbers are 1..15, so the text is at most six characters plus the terminator and fits
    // the 8-byte buffer: 7 gives "IAP207".
    std::snprintf(buffer, sizeof buffer, "%s%02d", kPrefix, product);
    return buffer;
}

int StoreProducts::numberOf(const std::string& identifier)
{
    // Only "IAP2" followed by exactly two characters passes this check: "IAP2015" and "IAP21" both
    // give 0.
    if (identifier.size() != 6 || identifier.compare(0, 4, kPrefix) != 0)
        return 0;
    const char tens = identifier[4];
    const char ones = identifier[5];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9')
        return 0;
    const int number = (tens - '0') * 10 + (ones - '0');
    // Two digits can reach 99; numbers outside 1..15, and "IAP200", give 0, the value that means
    // no product.
    return valid(number) ? number : 0;
}

int StoreProducts::stonesOf(int product)
{
    switch (product) {
    case 1:
        return 200;
    case 2:
        return 800;
    case 3:
        return 2000;
    case 4:
        return 4599;
    case 11:
        return 400;
    default:
        return 0;
    }
}

bool StoreProducts::grant(UsersData* save, int product)
{
    if (!save)
        return false;
    // Product 3 adds 2000 stones. addDiamond books any positive amount as earned, so the stones
    // are moved from the earned book to the bought book before the single save.
    if (const int stones = stonesOf(product)) {
        save->addDiamond(stones, false);
        save->diamondEarned -= stones;
        save->diamondBought += stones;
        save->save();
        return true;
    }
    // Products 5 and 10 share the unlimited-lives grant; setLifeForever, increaseNextLevel and
    // setNoAD(true) each save on their own.
    switch (product) {
    case 5:
    case 10:
        save->setLifeForever();
        return true;
    case 6:
        save->increaseNextLevel();
        return true;
    case 9:
        save->setNoAD(true);
        return true;
    default:
        return false;
    }
}

std::map<int, std::string> StoreProducts::configPrices(const std::string& languageCode)
{
    std::string text;
    if (!AnalyticsService::shared()->onlineValue("IAPPrices", text))
        return {};
    return parsePrices(text, languageCode);
}

std::map<int, std::string> StoreProducts::parsePrices(const std::string& json, const std::string& languageCode)
{
    std::map<int, std::string> prices;
    Json::Value root;
    if (!PlatformStateFile::parse(json, root) || !root.isObject() || root.empty())
        return prices;
    const Json::Value* table = nullptr;
    // An exact language member wins. "_CN" is used only when that member is absent, not when it is
    // present but is not an object.
    if (root.isMember(languageCode))
        table = &root[languageCode];
    else if (root.isMember(kFallbackLanguage))
        table = &root[kFallbackLanguage];
    if (!table || !table->isObject())
        return prices;
    for (const std::string& identifier : table->getMemberNames()) {
        const int product = numberOf(identifier);
        std::string price;
        if (product && priceText((*table)[identifier], price))
            prices[product] = std::string(kConfigSymbol) + price;
    }
    return prices;
}
