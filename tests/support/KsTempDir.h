#pragma once

#include <string>

// A fresh folder under the system's temporary directory, removed with its
// contents when the object goes away.
class KsTempDir {
public:
    KsTempDir();
    ~KsTempDir();
    KsTempDir(const KsTempDir&) = delete;
    KsTempDir& operator=(const KsTempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path() joined with a relative name, with a trailing '/' kept off.
    std::string file(const std::string& name) const;

private:
    std::string m_path;
};
