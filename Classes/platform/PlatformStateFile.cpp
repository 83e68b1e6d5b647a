#include "platform/PlatformStateFile.h"

#include "platform/KSLog.h"
#include "support/KSAppFolders.h"
#include "support/KSFileSystem.h"
#include "weibo/JsonText.h"

#include <json/json.h>

#include <memory>
#include <vector>

std::string PlatformStateFile::pathFor(const std::string& name)
{
    const std::string folder = kestrel::KSAppFolders::writableFolder() + "platform/";
    kestrel::KSFileSystem::shared()->createDirectories(folder);
    return folder + name;
}

bool PlatformStateFile::parse(const std::string& text, Json::Value& out)
{
    // The cap is checked before parsing, so text from anywhere gets the same limit as a file: 300
    // KiB of text returns false without being parsed.
    if (text.size() > kMaxSize)
        return false;
    return JsonText::parse(text, out);
}

bool PlatformStateFile::read(const std::string& path, Json::Value& out)
{
    kestrel::KSFileSystem* files = kestrel::KSFileSystem::shared();
    if (!files->isRegularFile(path))
        return false;
    std::vector<unsigned char> bytes;
    // A file over kMaxSize fails here without a log line; only text that does not parse is logged
    // as damaged.
    if (!files->readFile(path, bytes) || bytes.size() > kMaxSize)
        return false;
    if (!parse(std::string(bytes.begin(), bytes.end()), out)) {
        kestrel::KSLog("ignoring damaged state file %s", path.c_str());
        return false;
    }
    return true;
}

bool PlatformStateFile::write(const std::string& path, const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = " ";
    const std::string text = Json::writeString(builder, value);
    if (!kestrel::KSFileSystem::shared()->replaceFile(path, text.data(), text.size())) {
        kestrel::KSLog("cannot write %s", path.c_str());
        return false;
    }
    return true;
}
