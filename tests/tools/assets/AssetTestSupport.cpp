/*
 * Shared helpers for the asset tests: run a tool through the shell and collect its output, list
 * and read files, and read sheet property lists through the engine's dictionary reader into plain
 * Frame records. patternRegex turns a printf-style name into a regular expression. sheetsByGroup
 * gathers every sheet's frame names under one key per group, folding the four theme folders into
 * one. homesOf, expectFileMatching and expectFramesMatching then check names against those groups.
 * readSheet creates engine objects, so its callers run inside SheetReadingTest: SetUp pushes an
 * autorelease pool and TearDown purges the pool manager and the file utilities.
 */
#include "AssetTestSupport.h"

#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSPoolManager.h"
#include "base/KSString.h"
#include "support/KSFileUtils.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

using namespace kestrel;

namespace assettest {

int run(const std::string& command, std::string* output)
{
    // Leak checking is switched off for the child, so a leak report from the tool cannot decide
    // the status returned here. Standard error is thrown away, so `output` holds standard output
    // only.
    std::FILE* pipe = popen(("ASAN_OPTIONS=detect_leaks=0 " + command + " 2>/dev/null").c_str(), "r");
    // A failed popen returns -1, the same value a child killed by a signal gives below.
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t got;
    // The pipe is read to its end even when `output` is null, so the child never blocks on a full
    // pipe while pclose waits for it.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        if (output)
            output->append(buffer, got);
    }
    const int status = pclose(pipe);
    // Only a normal exit gives the child's own status; ending by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives an empty string rather than an error.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> filesBelow(const std::string& folder)
{
    std::vector<std::string> files;
    // The iterator throws if the folder does not exist. Entries come in no guaranteed order, so
    // callers must not depend on the order of the list.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
    return files;
}

namespace {

std::string textOf(KSDictionary* dictionary, const char* key)
{
    // An absent dictionary, an absent key, or a value that is not a string all give an empty
    // string.
    KSString* value = dictionary ? dynamic_cast<KSString*>(dictionary->objectForKey(std::string(key))) : nullptr;
    return value ? value->getString() : std::string();
}

} // namespace

std::map<std::string, Frame> readSheet(const std::string& plistPath, int* textureWidth, int* textureHeight,
                                       std::string* textureFile)
{
    std::map<std::string, Frame> frames;
    KSDictionary* root = KSDictionary::createWithContentsOfFileThreadSafe(plistPath.c_str());
    // When the list cannot be read, the map is empty and no out-parameter is written.
    if (!root)
        return frames;
    auto* metadata = dynamic_cast<KSDictionary*>(root->objectForKey(std::string("metadata")));
    if (textureWidth && textureHeight)
        std::sscanf(textOf(metadata, "size").c_str(), "{%d,%d}", textureWidth, textureHeight);
    if (textureFile)
        *textureFile = textOf(metadata, "textureFileName");
    auto* all = dynamic_cast<KSDictionary*>(root->objectForKey(std::string("frames")));
    KSArray* keys = all ? all->allKeys() : nullptr;
    // With no "frames" dictionary, keys is null and the loop does not run.
    for (unsigned i = 0; keys && i < keys->count(); ++i) {
        auto* key = dynamic_cast<KSString*>(keys->objectAtIndex(i));
        auto* entry = dynamic_cast<KSDictionary*>(all->objectForKey(key->getString()));
        Frame frame;
        // Frame text "{{2,4},{80,80}}" gives x 2, y 4, width 80, height 80. Text that does not
        // parse keeps the zero defaults of Frame.
        std::sscanf(textOf(entry, "frame").c_str(), "{{%d,%d},{%d,%d}}", &frame.x, &frame.y, &frame.width,
                    &frame.height);
        frames[key->getString()] = frame;
    }
    // The root dictionary made by the create call is released only after every string has been
    // copied out of it.
    root->release();
    return frames;
}

std::regex patternRegex(const std::string& pattern)
{
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A conversion such as "%.2d" or "%s" is replaced as a whole. "L1%d.png" becomes
        // "L1-?[0-9]+\.png" and "num%s.png" becomes "num[A-Za-z0-9_-]*\.png".
        if (c == '%') {
            size_t end = i + 1;
            while (end < pattern.size() && (std::isdigit(static_cast<unsigned char>(pattern[end])) || pattern[end] == '.'))
                ++end;
            // Any conversion letter other than s is taken as a number.
            out += end < pattern.size() && pattern[end] == 's' ? "[A-Za-z0-9_-]*" : "-?[0-9]+";
            // Setting i to the conversion letter lets the loop's ++i step past it. If the pattern
            // ends in digits, end equals the size and the loop stops.
            i = end;
        } else if (std::strchr(".[](){}+*?^$|\\", c)) {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return std::regex(out);
}

SheetGroups sheetsByGroup(const std::string& resources)
{
    SheetGroups groups;
    for (const std::string& file : filesBelow(resources)) {
        // Only ".plist" files count as sheets.
        if (file.size() < 6 || file.compare(file.size() - 6, 6, ".plist") != 0)
            continue;
        const std::string group = std::regex_replace(file, std::regex("^Themes/Theme[1-4]/"), "Themes/Theme*/");
        // Each group is a set, so a name repeated within the group is counted once.
        for (const auto& entry : readSheet(resources + "/" + file))
            groups[group].insert(entry.first);
    }
    return groups;
}

int homesOf(const std::string& frame, const SheetGroups& groups)
{
    int count = 0;
    for (const auto& group : groups)
        count += static_cast<int>(group.second.count(frame));
    return count;
}

void expectFileMatching(const std::string& resources, const std::string& pattern)
{
    const std::regex names = patternRegex(pattern);
    bool found = false;
    for (const std::string& file : filesBelow(resources))
        found = found || std::regex_match(file, names);
    EXPECT_TRUE(found) << "no file matches " << pattern;
}

void expectFramesMatching(const std::string& pattern, const SheetGroups& groups)
{
    const std::regex names = patternRegex(pattern);
    std::map<std::string, int> homes;
    for (const auto& [group, frames] : groups) {
        for (const std::string& frame : frames) {
            // Each group is a set, so a frame's count is the number of groups that hold it.
            if (std::regex_match(frame, names))
                ++homes[frame];
        }
    }
    EXPECT_FALSE(homes.empty()) << "no frame matches " << pattern;
    // A pattern matching no frame fails once; every frame it does match must have exactly one
    // group.
    for (const auto& [frame, count] : homes)
        EXPECT_EQ(count, 1) << frame << " lies in " << count << " sheets";
}

// Engine objects autoreleased while a sheet is read need a pool on the stack.
void SheetReadingTest::SetUp() { KSPoolManager::sharedPoolManager()->push(); }

void SheetReadingTest::TearDown()
{
    // The pool manager is purged first and the file utilities after it, so neither carries state
    // into the next test.
    KSPoolManager::purgePoolManager();
    KSFileUtils::purgeFileUtils();
}

} // namespace assettest
