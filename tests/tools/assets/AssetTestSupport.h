#pragma once

#include <map>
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

} // namespace assettest
