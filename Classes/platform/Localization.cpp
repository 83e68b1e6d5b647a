/*
 * Holds one shared table of texts by key. The first shared() call creates it and loads the bundled
 * file, and purge() deletes it so the next call reloads. load() and loadText() replace the table
 * through takeTable, and text() falls back to the key itself.
 */
#include "platform/Localization.h"

#include "platform/PlatformStateFile.h"
#include "support/KSAppFolders.h"

#include <json/json.h>

namespace {
Localization* g_shared = nullptr;
}

Localization* Localization::shared()
{
    if (!g_shared) {
        g_shared = new Localization();
        g_shared->load();
    }
    return g_shared;
}

void Localization::purge()
{
    delete g_shared;
    g_shared = nullptr;
}

namespace {

// A non-object returns false and leaves texts alone. Otherwise the table is cleared first, so keys
// missing from the new object vanish, and only string members are kept.
bool takeTable(const Json::Value& table, std::map<std::string, std::string>& texts)
{
    if (!table.isObject())
        return false;
    texts.clear();
    for (const std::string& key : table.getMemberNames())
        if (table[key].isString())
            texts[key] = table[key].asString();
    return true;
}

} // namespace

bool Localization::load()
{
    Json::Value table;
    if (!PlatformStateFile::read(kestrel::KSAppFolders::resourceFolder() + kFileName, table))
        table = Json::Value();
    const bool read = takeTable(table, m_texts);
    if (!read)
        m_texts.clear();
    return read;
}

bool Localization::loadText(const std::string& text)
{
    Json::Value table;
    return PlatformStateFile::parse(text, table) && takeTable(table, m_texts);
}

std::string Localization::text(const std::string& key) const
{
    auto found = m_texts.find(key);
    return found != m_texts.end() ? found->second : key;
}
