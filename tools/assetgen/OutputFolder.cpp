/*
 * Writes generated files under a root folder, refusing any relative path asked for twice in one
 * run and leaving a file alone when its bytes already match. Each refusal or I/O failure prints a
 * message to stderr and adds one to the failure count. writeText only forwards the string's bytes
 * to write.
 */
#include "OutputFolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

OutputFolder::OutputFolder(std::string root) : m_root(std::move(root)) {}

bool OutputFolder::write(const std::string& relativePath, const std::vector<unsigned char>& bytes)
{
    // The path is recorded before any disk work, so a repeat of the same path is refused and
    // counted even if the first attempt itself failed.
    if (!m_written.insert(relativePath).second) {
        std::fprintf(stderr, "assetgen: %s is made twice\n", relativePath.c_str());
        ++m_failures;
        return false;
    }
    const fs::path path = fs::path(m_root) / relativePath;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    {
        // Reads the whole existing file and returns true on an exact byte match without rewriting
        // it, so an unchanged file keeps its time stamp.
        std::ifstream old(path, std::ios::binary);
        if (old) {
            std::vector<unsigned char> existing((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
            if (existing == bytes)
                return true;
        }
    }
    // Write beside and rename, so a reader never sees half a file.
    const fs::path temporary = path.string() + ".tmp";
    {
        // Truncating means a ".tmp" left over from an earlier run is overwritten rather than
        // appended to.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            ++m_failures;
            return false;
        }
    }
    // The rename replaces the old file in one step, so the target holds either the old bytes or
    // the new ones.
    fs::rename(temporary, path, error);
    if (error) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        ++m_failures;
        return false;
    }
    return true;
}

bool OutputFolder::writeText(const std::string& relativePath, const std::string& text)
{
    // The characters are copied byte for byte, with no newline conversion.
    return write(relativePath, std::vector<unsigned char>(text.begin(), text.end()));
}
