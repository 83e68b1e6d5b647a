/*
 * A process-wide key-value store backed by a jsoncpp object. The object is loaded once, when the
 * store is constructed, and written back only by synchronize. shared() returns an installed
 * replacement when one is set; otherwise it returns an instance built on first use for the
 * platform state path. Reads and writes touch only the in-memory object. synchronize writes a
 * ".partial" file, syncs it and renames it over the path, so the file is replaced in one step.
 */
#include "weibo/AppUserDefaults.h"

#include "weibo/JsonText.h"
#include "weibo/TextNumber.h"

#include "platform/KSLog.h"
#include "platform/PlatformSettings.h"
#include "platform/PlatformStateFile.h"

#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace {
AppUserDefaults* g_installed = nullptr;
}

AppUserDefaults* AppUserDefaults::shared()
{
    // An installed replacement wins. The owned instance is built only when first needed and stays
    // alive while replaced, so setShared(nullptr) brings it back.
    if (g_installed)
        return g_installed;
    static std::unique_ptr<AppUserDefaults> own;
    if (!own)
        own = std::make_unique<AppUserDefaults>(PlatformStateFile::pathFor(kFileName));
    return own.get();
}

void AppUserDefaults::setShared(AppUserDefaults* defaults)
{
    g_installed = defaults;
}

AppUserDefaults::AppUserDefaults(const std::string& path) : m_path(path), m_values(Json::objectValue)
{
    load();
}

void AppUserDefaults::load()
{
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return;
    std::string text;
    char buffer[4096];
    // Reads in 4 KiB blocks. The gcount test keeps the last short block, where read fails but some
    // bytes arrived. Example: a 5000-byte file gives one 4096-byte block and a 904-byte tail.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // Stops as soon as the text passes 64 KiB, so an oversized file is never read to its end
        // and m_values stays the empty object.
        if (text.size() > kMaxSize) {
            kestrel::KSLog("user defaults too large, ignored");
            return;
        }
    }
    Json::Value values;
    // Only a JSON object replaces the values; an array or a scalar counts as damaged.
    if (!JsonText::parse(text, values) || !values.isObject()) {
        kestrel::KSLog("user defaults damaged, ignored");
        return;
    }
    m_values = values;
}

std::string AppUserDefaults::getString(const std::string& key) const
{
    const Json::Value& value = m_values[key];
    return value.isString() ? value.asString() : std::string();
}

int AppUserDefaults::getInteger(const std::string& key) const
{
    const Json::Value& value = m_values[key];
    // Text is converted through textToInt; any other type gives 0.
    if (value.isInt())
        return value.asInt();
    if (value.isString())
        return textToInt(value.asString());
    return 0;
}

bool AppUserDefaults::has(const std::string& key) const
{
    return m_values.isMember(key);
}

void AppUserDefaults::setString(const std::string& key, const std::string& value)
{
    m_values[key] = value;
}

void AppUserDefaults::setInteger(const std::string& key, int value)
{
    m_values[key] = value;
}

void AppUserDefaults::remove(const std::string& key)
{
    m_values.removeMember(key);
}

bool AppUserDefaults::synchronize()
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = " ";
    const std::string text = Json::writeString(builder, m_values);
    const std::string partial = m_path + ".partial";
    // The mode given at creation applies only to a new file and is narrowed by the umask. The
    // fchmod sets 0600 on a file left over from an earlier failed write too.
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        kestrel::KSLog("cannot write the user defaults");
        return false;
    }
    ::fchmod(fd, 0600);
    size_t written = 0;
    // write may take fewer bytes than asked, so it loops. A zero or negative result stops the
    // loop, and the short count then fails the check below.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    // fsync runs before the rename, so the new content is on disk before it replaces the old file.
    const bool ok = written == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    // On any failure the partial file is deleted and the file at the path is left as it was.
    if (!ok || std::rename(partial.c_str(), m_path.c_str()) != 0) {
        std::remove(partial.c_str());
        kestrel::KSLog("cannot write the user defaults");
        return false;
    }
    return true;
}

std::string AppUserDefaults::preferredLanguage() const
{
    const Json::Value& languages = m_values["AppleLanguages"];
    if (languages.isArray() && !languages.empty() && languages[0].isString())
        return languages[0].asString();
    const std::string setting = PlatformSettings::shared()->getString("device.language");
    if (!setting.empty())
        return setting;
    const char* env = std::getenv("LANGUAGE");
    if (!env)
        return std::string();
    const std::string list(env);
    // $LANGUAGE is a colon-separated list and only its first entry is taken: "de:en" gives "de",
    // and a value without a colon is returned whole.
    return list.substr(0, list.find(':'));
}
