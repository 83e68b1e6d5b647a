#pragma once

#include <string>

// Error texts of a microblog network in three languages.
struct WeiboErrorText {
    const char* code;
    const char* english;
    const char* simplified;
    const char* traditional;
};

class WeiboErrorTable {
public:
    enum Column { kEnglish, kSimplified, kTraditional };

    // The column of a preferred language: "zh-Hant" traditional, else
    // "zh-Hans" simplified, else (also "") English.
    static Column columnFor(const std::string& language);
    // The text of an exact code match in the column; "" when none matches.
    static std::string lookup(const WeiboErrorText* table, size_t rows, const std::string& code, Column column);

    static const WeiboErrorText kFirstNetwork[];
    static const size_t kFirstNetworkRows;
    static const WeiboErrorText kSecondNetwork[];
    static const size_t kSecondNetworkRows;
};
