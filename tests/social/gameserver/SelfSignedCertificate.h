#pragma once

#include <string>

// Writes a fresh self-signed certificate for 127.0.0.1 and its private key as
// PEM files into a folder.
class SelfSignedCertificate {
public:
    explicit SelfSignedCertificate(const std::string& folder);

    bool valid() const { return m_valid; }
    const std::string& certificatePath() const { return m_certificatePath; }
    const std::string& privateKeyPath() const { return m_privateKeyPath; }

private:
    std::string m_certificatePath;
    std::string m_privateKeyPath;
    bool m_valid = false;
};
