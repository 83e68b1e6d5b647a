#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <mutex>
#include <string>

namespace kestrel {

// The saved values of the game: texts by key in an XML document with the
// root "main", typed on access. Kept enciphered in "GUI.dll" and its backup
// "Http.dll" in the writable folder; the backup is read when the main file is
// missing or damaged. Each flush replaces both files in one step each, the
// main file first, so an interrupted flush leaves a readable copy.
class KSUserDefault {
public:
    static constexpr const char* kStoreFileName = "GUI.dll";
    static constexpr const char* kBackupFileName = "Http.dll";
    // Settings entry holding the four words of the store key.
    static constexpr const char* kStoreKeySetting = "storeKey";

    static KSUserDefault* sharedUserDefault();
    // Flushes and deletes the singleton.
    static void purgeSharedUserDefault();

    ~KSUserDefault();

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = std::string());

    // Keys must be XML names; other keys are refused with a log line.
    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);

    // Writes both files; false when a file could not be written.
    bool flush();
    // Replaces the values with those of a store file of that name in the
    // writable folder. A file that is missing or not a store leaves the
    // values as they are and gives false.
    bool loadFromFile(const char* name);

    // The file paths in use.
    const std::string& storePath() const { return m_storePath; }
    const std::string& backupPath() const { return m_backupPath; }

private:
    KSUserDefault();
    void loadAtStartUp();
    bool getValue(const char* key, std::string& value);
    void setValue(const char* key, const std::string& value);
    xmlNodePtr findNode(const char* key);
    static xmlDocPtr newDocument();

    std::mutex m_mutex;
    xmlDocPtr m_doc = nullptr;
    std::string m_storePath;
    std::string m_backupPath;
    uint32_t m_key[4] = {0, 0, 0, 0};
    bool m_hasKey = false;
};

} // namespace kestrel
