#include "AssetTestSupport.h"

#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSString.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

using namespace kestrel;

namespace assettest {

int run(const std::string& command, std::string* output)
{
    std::FILE* pipe = popen(("ASAN_OPTIONS=detect_leaks=0 " + command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        if (output)
            output->append(buffer, got);
    }
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> filesBelow(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
    return files;
}

namespace {

std::string textOf(KSDictionary* dictionary, const char* key)
{
    KSString* value = dictionary ? dynamic_cast<KSString*>(dictionary->objectForKey(std::string(key))) : nullptr;
    return value ? value->getString() : std::string();
}

} // namespace

std::map<std::string, Frame> readSheet(const std::string& plistPath, int* textureWidth, int* textureHeight,
                                       std::string* textureFile)
{
    std::map<std::string, Frame> frames;
    KSDictionary* root = KSDictionary::createWithContentsOfFileThreadSafe(plistPath.c_str());
    if (!root)
        return frames;
    auto* metadata = dynamic_cast<KSDictionary*>(root->objectForKey(std::string("metadata")));
    if (textureWidth && textureHeight)
        std::sscanf(textOf(metadata, "size").c_str(), "{%d,%d}", textureWidth, textureHeight);
    if (textureFile)
        *textureFile = textOf(metadata, "textureFileName");
    auto* all = dynamic_cast<KSDictionary*>(root->objectForKey(std::string("frames")));
    KSArray* keys = all ? all->allKeys() : nullptr;
    for (unsigned i = 0; keys && i < keys->count(); ++i) {
        auto* key = dynamic_cast<KSString*>(keys->objectAtIndex(i));
        auto* entry = dynamic_cast<KSDictionary*>(all->objectForKey(key->getString()));
        Frame frame;
        std::sscanf(textOf(entry, "frame").c_str(), "{{%d,%d},{%d,%d}}", &frame.x, &frame.y, &frame.width,
                    &frame.height);
        frames[key->getString()] = frame;
    }
    root->release();
    return frames;
}

} // namespace assettest
