#pragma once

#include <set>
#include <string>
#include <vector>

// The folder the generator writes into. A file whose bytes are already there
// is left untouched, so its time stamp only moves when its content changes.
class OutputFolder {
public:
    explicit OutputFolder(std::string root);

    const std::string& root() const { return m_root; }
    // Writes the bytes under the relative path; false (with a message) on failure.
    bool write(const std::string& relativePath, const std::vector<unsigned char>& bytes);
    bool writeText(const std::string& relativePath, const std::string& text);

    const std::set<std::string>& written() const { return m_written; }
    int failures() const { return m_failures; }

private:
    std::string m_root;
    std::set<std::string> m_written;
    int m_failures = 0;
};
