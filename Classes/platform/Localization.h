#pragma once

#include <map>
#include <string>

// Texts of the platform views by key, from the optional bundled table
// "localization.json" (an object of key → text). A key without a text shows
// the key itself.
class Localization {
public:
    static constexpr const char* kFileName = "localization.json";

    static Localization* shared();
    // Forgets the shared table (tests).
    static void purge();

    // Reads the bundled table; false (table empty) when it is missing or damaged.
    bool load();
    // Replaces the table from a JSON object text; non-text values are skipped.
    bool loadText(const std::string& text);
    void set(const std::string& key, const std::string& text) { m_texts[key] = text; }

    std::string text(const std::string& key) const;

private:
    std::map<std::string, std::string> m_texts;
};
