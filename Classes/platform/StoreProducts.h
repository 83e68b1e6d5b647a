#pragma once

#include <map>
#include <string>

class UsersData;

// The fifteen store products: identifiers "IAP201" to "IAP215" for the
// numbers 1 to 15, their grants to the save, and their price texts from the
// online value "IAPPrices".
class StoreProducts {
public:
    static constexpr int kFirst = 1;
    static constexpr int kCount = 15;
    // Price texts from "IAPPrices" longer than this are refused.
    static constexpr size_t kMaxPriceLength = 16;

    static bool valid(int product) { return product >= kFirst && product <= kCount; }
    // "IAP2" and the number in two digits; "" for other numbers.
    static std::string identifierFor(int product);
    // The number of an identifier ("IAP2nn" → nn); 0 when it names none.
    static int numberOf(const std::string& identifier);

    // Applies the product to the save with one save at the end: stones
    // (moved to the bought book), unlimited lives, the next level, no ads.
    // False for the shop's products 12 to 15, for products that grant
    // nothing (7, 8 and unknown numbers) and without a save.
    static bool grant(UsersData* save, int product);
    // The stones a product adds; 0 for the others.
    static int stonesOf(int product);

    // Price texts by product number from the online value "IAPPrices" for
    // the language code ("_CN" when the code has no member), each the
    // symbol "¥" followed by the price. Empty when the value is missing,
    // malformed or has neither member; bad prices are skipped.
    static std::map<int, std::string> configPrices(const std::string& languageCode);
    // The same from a JSON text (tests, other sources).
    static std::map<int, std::string> parsePrices(const std::string& json, const std::string& languageCode);
};
