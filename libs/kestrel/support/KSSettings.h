#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace kestrel {

// The program's settings: "settings.json" of the resource folder with the
// writable folder's "settings.json" laid over it key by key. The variable
// VANTOREL_SETTINGS names a single file to read instead. Keys with dots
// ("service.appKey") reach into nested objects. Values are never logged:
// several of them are keys.
class KSSettings {
public:
    static constexpr const char* kFileName = "settings.json";
    static constexpr const char* kPathVariable = "VANTOREL_SETTINGS";

    static KSSettings* shared();
    static void purge();

    KSSettings();
    ~KSSettings();

    // Reads the files named above; false when no settings file was read.
    bool load();
    // Reads each file in turn, later ones overriding earlier ones; missing
    // files are skipped, a damaged one is logged and skipped. True when at
    // least one file was read.
    bool loadFiles(const std::vector<std::string>& paths);
    // Lays a JSON text over the current values (tests, tools).
    bool loadText(const std::string& text);

    bool has(const std::string& key) const;
    std::string getString(const std::string& key, const std::string& fallback = std::string()) const;
    int64_t getInteger(const std::string& key, int64_t fallback = 0) const;
    double getDouble(const std::string& key, double fallback = 0.0) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    // A 128-bit key written as four numbers or "0x…" texts; false when the
    // value is missing or malformed.
    bool getKey128(const std::string& key, uint32_t out[4]) const;

    // The file whose value of the key is in effect; "" when no file holds it
    // (or a text laid over set it).
    std::string sourceOf(const std::string& key) const;
    // A settings file that exists but was skipped, and what is wrong with it.
    struct Damage {
        std::string path;
        std::string reason;
    };
    const std::vector<Damage>& damagedFiles() const { return m_damaged; }
    // The files read, in order.
    std::vector<std::string> readFiles() const;

private:
    struct Layer;

    static const Json::Value* find(const Json::Value& root, const std::string& key);
    const Json::Value* find(const std::string& key) const;
    // False with the reason when the text is not a JSON object.
    bool parse(const std::string& text, Json::Value& out, std::string& reason) const;

    std::unique_ptr<Json::Value> m_values;
    // Each file or text laid over, oldest first ("" path for a text).
    std::vector<Layer> m_layers;
    std::vector<Damage> m_damaged;
};

} // namespace kestrel
