/*
 * Makes a uniquely named folder with mkdtemp and removes it, with all inside, on destruction.
 */
#include "KsTempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

KsTempDir::KsTempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ks-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable NUL-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = buffer.data();
}

KsTempDir::~KsTempDir()
{
    std::error_code ignored;
    // Errors go to the error code, not an exception.
    std::filesystem::remove_all(m_path, ignored);
}

std::string KsTempDir::file(const std::string& name) const
{
    // Plain concatenation: file("a/b/") keeps its trailing slash.
    return m_path + "/" + name;
}
