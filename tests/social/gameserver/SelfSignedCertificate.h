#pragma once

#include <string>

// Writes a fresh self-signed certificate for 127.0.0.1 and its private key as
// PEM files into a folder. The subject's common name is the address unless
// given (certificates of one name stand in for each other in a trust store's
// look-up by name).
class SelfSignedCertificate {
public:
    explicit SelfSignedCertificate(const std::string& folder, const std::string& commonName = "127.0.0.1");

    bool valid() const { return m_valid; }
    const std::string& certificatePath() const { return m_certificatePath; }
    const std::string& privateKeyPath() const { return m_privateKeyPath; }

private:
    std::string m_certificatePath;
    std::string m_privateKeyPath;
    bool m_valid = false;
};
