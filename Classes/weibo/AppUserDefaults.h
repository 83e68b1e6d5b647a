#pragma once

#include <json/value.h>

#include <mutex>
#include <string>

// The small per-user values of the microblog screens (names, the second
// network's login, the preferred languages): a JSON object in a file only
// its owner may read (0600), replaced in one step on synchronize. A damaged
// file reads as empty. Main thread.
class AppUserDefaults {
public:
    static constexpr const char* kFileName = "user_defaults.json";
    static constexpr size_t kMaxSize = 64 * 1024;

    // "<writable>/platform/user_defaults.json" unless replaced.
    static AppUserDefaults* shared();
    // Installs a replacement (not owned); null restores the file's.
    static void setShared(AppUserDefaults* defaults);

    explicit AppUserDefaults(const std::string& path);

    std::string getString(const std::string& key) const;
    // 0 when absent or not a number.
    int getInteger(const std::string& key) const;
    bool has(const std::string& key) const;
    void setString(const std::string& key, const std::string& value);
    void setInteger(const std::string& key, int value);
    void remove(const std::string& key);
    // Writes the file; false when it could not be written.
    bool synchronize();

    // The first of the preferred languages ("AppleLanguages"), else the
    // setting "device.language", else $LANGUAGE's first entry; may be "".
    std::string preferredLanguage() const;

    const std::string& path() const { return m_path; }

private:
    void load();

    std::string m_path;
    Json::Value m_values;
};
