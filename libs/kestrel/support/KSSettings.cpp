/*
 * Builds one merged JSON object from settings files or texts and answers typed lookups by dotted
 * key. Each file or text is parsed, merged into m_values and kept as a layer, so sourceOf and
 * readFiles can tell where values came from; files that fail to parse are recorded as damage
 * instead. shared creates and loads the instance on first use; after purge, the next shared call
 * reads the files again.
 */
#include "support/KSSettings.h"

#include "platform/KSLog.h"
#include "support/KSAppFolders.h"
#include "support/KSFileSystem.h"

#include <json/json.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace kestrel {

namespace {
KSSettings* g_shared = nullptr;

// Nested objects are merged member by member; any other value, arrays included, replaces the
// target's value whole. Example: {"a":{"x":1,"y":2}} under {"a":{"y":3},"b":[1]} gives
// {"a":{"x":1,"y":3},"b":[1]}.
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

// Accepts an unsigned JSON integer, or a text that strtoull reads whole with base 0, so "0x1F" is
// hex, "010" is octal (8) and "12" is decimal.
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
    // A leading minus is refused because strtoull would wrap it to a huge value, and anything
    // above 32 bits fails the range check: "0x100000000" gives false.
    if (errno != 0 || *end != '\0' || text[0] == '-' || number > 0xFFFFFFFFull)
        return false;
    out = static_cast<uint32_t>(number);
    return true;
}

// The reader's first error ("* Line 1, Column 2\n  Syntax error: ...") as
// one line: "line 1, column 2: syntax error: ...".
std::string firstError(const std::string& errors)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Blank lines do not count; at most the first two non-blank lines are taken, stripped of
    // leading spaces, tabs and asterisks.
    while (start < errors.size() && lines.size() < 2) {
        size_t end = errors.find('\n', start);
        if (end == std::string::npos)
            end = errors.size();
        std::string line = errors.substr(start, end - start);
        const size_t first = line.find_first_not_of(" \t*");
        if (first != std::string::npos)
            lines.push_back(line.substr(first));
        start = end + 1;
    }
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The place ("Line 1, Column 2") all in lower case, the message's first letter.
        const size_t lowered = i == 0 ? lines[i].size() : 1;
        for (size_t c = 0; c < lowered; ++c)
            lines[i][c] = static_cast<char>(std::tolower(static_cast<unsigned char>(lines[i][c])));
        joined += (i == 0 ? "" : ": ") + lines[i];
    }
    if (!joined.empty() && joined.back() == '.')
        joined.pop_back();
    return joined;
}
} // namespace

struct KSSettings::Layer {
    std::string path;
    Json::Value values;
};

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
    // Resource folder first and writable folder second, so the writable file's values win wherever
    // both set a key.
    return loadFiles({KSAppFolders::resourceFolder() + kFileName,
                      KSAppFolders::writableFolder() + kFileName});
}

bool KSSettings::loadFiles(const std::vector<std::string>& paths)
{
    bool anyRead = false;
    for (const std::string& path : paths) {
        std::vector<unsigned char> bytes;
        // A file that cannot be read is skipped silently and is not listed as damaged; only files
        // that parse badly are.
        if (!KSFileSystem::shared()->readFile(path, bytes))
            continue;
        Json::Value values;
        std::string reason;
        if (!parse(std::string(bytes.begin(), bytes.end()), values, reason)) {
            KSLog("settings file %s is damaged (%s); ignored", path.c_str(), reason.c_str());
            m_damaged.push_back({path, reason});
            continue;
        }
        // Merged at once, so a later file's value overrides an earlier one; the parsed object is
        // then kept as a layer for sourceOf.
        merge(*m_values, values);
        m_layers.push_back({path, std::move(values)});
        anyRead = true;
    }
    if (!anyRead)
        KSLog("no settings file read");
    return anyRead;
}

bool KSSettings::loadText(const std::string& text)
{
    Json::Value values;
    std::string reason;
    if (!parse(text, values, reason))
        return false;
    merge(*m_values, values);
    // The empty path marks a text layer: sourceOf returns "" for its keys and readFiles leaves it
    // out.
    m_layers.push_back({std::string(), std::move(values)});
    return true;
}

bool KSSettings::parse(const std::string& text, Json::Value& out, std::string& reason) const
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
        errors = "nested too deeply";
    }
    if (!ok)
        reason = "not valid JSON: " + firstError(errors);
    else if (!out.isObject())
        reason = "not a JSON object";
    // Valid JSON whose top value is an array, a number or a text is refused too, with its own
    // reason.
    return ok && out.isObject();
}

std::string KSSettings::sourceOf(const std::string& key) const
{
    for (auto layer = m_layers.rbegin(); layer != m_layers.rend(); ++layer)
        if (find(layer->values, key))
            return layer->path;
    return std::string();
}

std::vector<std::string> KSSettings::readFiles() const
{
    std::vector<std::string> paths;
    for (const Layer& layer : m_layers)
        if (!layer.path.empty())
            paths.push_back(layer.path);
    return paths;
}

const Json::Value* KSSettings::find(const std::string& key) const
{
    return find(*m_values, key);
}

// Splits the key at each dot and descends one object member per part; every part but the last must
// name an object. Example: "service.appKey" looks up "service", then "appKey" inside it; a member
// whose own name holds a dot cannot be reached.
const Json::Value* KSSettings::find(const Json::Value& root, const std::string& key)
{
    const Json::Value* node = &root;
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
    // Any JSON number is accepted, so an integer setting also reads as a double.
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
    // The words are parsed into a local array and copied out only when all four succeed, so out is
    // untouched on any failure. Example: ["0x1", 2, "3", "010"] gives 1, 2, 3, 8.
    uint32_t words[4];
    for (Json::ArrayIndex i = 0; i < 4; ++i)
        if (!parseWord((*value)[i], words[i]))
            return false;
    for (int i = 0; i < 4; ++i)
        out[i] = words[i];
    return true;
}

} // namespace kestrel
