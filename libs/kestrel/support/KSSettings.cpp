#include "support/KSSettings.h"

#include "platform/KSLog.h"
#include "support/KSAppFolders.h"
#include "support/KSFileSystem.h"

#include <json/json.h>

#include <cerrno>
#include <cstdlib>

namespace kestrel {

namespace {
KSSettings* g_shared = nullptr;

void merge(Json::Value& target, const Json::Value& source)
{
    for (const std::string& name : source.getMemberNames()) {
        const Json::Value& value = source[name];
        if (value.isObject() && target.isMember(name) && target[name].isObject())
            merge(target[name], value);
        else
            target[name] = value;
    }
}

bool parseWord(const Json::Value& value, uint32_t& out)
{
    if (value.isUInt()) {
        out = value.asUInt();
        return true;
    }
    if (!value.isString())
        return false;
    const std::string text = value.asString();
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long number = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || text[0] == '-' || number > 0xFFFFFFFFull)
        return false;
    out = static_cast<uint32_t>(number);
    return true;
}
} // namespace

KSSettings* KSSettings::shared()
{
    if (!g_shared) {
        g_shared = new KSSettings();
        g_shared->load();
    }
    return g_shared;
}

void KSSettings::purge()
{
    delete g_shared;
    g_shared = nullptr;
}

KSSettings::KSSettings() : m_values(new Json::Value(Json::objectValue)) {}

KSSettings::~KSSettings() = default;

bool KSSettings::load()
{
    const char* single = std::getenv(kPathVariable);
    if (single && single[0] != '\0')
        return loadFiles({single});
    return loadFiles({KSAppFolders::resourceFolder() + kFileName,
                      KSAppFolders::writableFolder() + kFileName});
}

bool KSSettings::loadFiles(const std::vector<std::string>& paths)
{
    bool anyRead = false;
    for (const std::string& path : paths) {
        std::vector<unsigned char> bytes;
        if (!KSFileSystem::shared()->readFile(path, bytes))
            continue;
        Json::Value values;
        if (!parse(std::string(bytes.begin(), bytes.end()), values)) {
            KSLog("settings file %s is damaged; ignored", path.c_str());
            continue;
        }
        merge(*m_values, values);
        anyRead = true;
    }
    if (!anyRead)
        KSLog("no settings file read");
    return anyRead;
}

bool KSSettings::loadText(const std::string& text)
{
    Json::Value values;
    if (!parse(text, values))
        return false;
    merge(*m_values, values);
    return true;
}

bool KSSettings::parse(const std::string& text, Json::Value& out) const
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    bool ok = false;
    // The reader throws on over-deep nesting; that is just a damaged file.
    try {
        ok = reader->parse(text.data(), text.data() + text.size(), &out, &errors);
    } catch (...) {
        ok = false;
    }
    return ok && out.isObject();
}

const Json::Value* KSSettings::find(const std::string& key) const
{
    const Json::Value* node = m_values.get();
    size_t start = 0;
    for (;;) {
        size_t dot = key.find('.', start);
        const std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!node->isObject() || !node->isMember(part))
            return nullptr;
        node = &(*node)[part];
        if (dot == std::string::npos)
            return node;
        start = dot + 1;
    }
}

bool KSSettings::has(const std::string& key) const
{
    return find(key) != nullptr;
}

std::string KSSettings::getString(const std::string& key, const std::string& fallback) const
{
    const Json::Value* value = find(key);
    return value && value->isString() ? value->asString() : fallback;
}

int64_t KSSettings::getInteger(const std::string& key, int64_t fallback) const
{
    const Json::Value* value = find(key);
    return value && value->isInt64() ? value->asInt64() : fallback;
}

double KSSettings::getDouble(const std::string& key, double fallback) const
{
    const Json::Value* value = find(key);
    return value && value->isNumeric() ? value->asDouble() : fallback;
}

bool KSSettings::getBool(const std::string& key, bool fallback) const
{
    const Json::Value* value = find(key);
    return value && value->isBool() ? value->asBool() : fallback;
}

bool KSSettings::getKey128(const std::string& key, uint32_t out[4]) const
{
    const Json::Value* value = find(key);
    if (!value || !value->isArray() || value->size() != 4)
        return false;
    uint32_t words[4];
    for (Json::ArrayIndex i = 0; i < 4; ++i)
        if (!parseWord((*value)[i], words[i]))
            return false;
    for (int i = 0; i < 4; ++i)
        out[i] = words[i];
    return true;
}

} // namespace kestrel
