#pragma once

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

// Helpers of the asset tests: running the tools and reading what they made.
namespace assettest {

// Runs a shell command; its exit status, with standard output in `output`.
int run(const std::string& command, std::string* output = nullptr);
std::string readFile(const std::string& path);
// Every regular file below the folder, as paths relative to it.
std::vector<std::string> filesBelow(const std::string& folder);

struct Frame {
    int x = 0, y = 0, width = 0, height = 0;
};
// The frames of a sheet property list read by the engine's reader.
std::map<std::string, Frame> readSheet(const std::string& plistPath, int* textureWidth = nullptr,
                                       int* textureHeight = nullptr, std::string* textureFile = nullptr);

// A printf pattern ("L1%d.png", "num%s.png") as a regular expression over
// whole names.
std::regex patternRegex(const std::string& pattern);

// Frame names by sheet path below the resource folder. The four themes'
// sheets share their frame names by design and are never loaded together, so
// they count as one group.
using SheetGroups = std::map<std::string, std::set<std::string>>;
SheetGroups sheetsByGroup(const std::string& resources);
// How many groups hold the frame.
int homesOf(const std::string& frame, const SheetGroups& groups);

// Test expectations: some file below the resource folder matches the pattern;
// some frame matches it and every match lies in exactly one group.
void expectFileMatching(const std::string& resources, const std::string& pattern);
void expectFramesMatching(const std::string& pattern, const SheetGroups& groups);

// Reads sheets through the engine: an autorelease pool around each test.
class SheetReadingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace assettest
