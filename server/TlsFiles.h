#pragma once

#include <string>

// PEM files for serving over TLS.
struct TlsFiles {
    std::string certificatePath;
    std::string privateKeyPath;
};
