#pragma once

#include "nodes/KSNode.h"

#include <cstdint>
#include <string>
#include <vector>

// Fetches a URL into a file without telling anybody: callers look for the
// file when they next need it. The file is replaced only by a 2xx answer with
// a body, through a temporary file and a rename; any failure keeps the older
// file.
class HttpDownload : public kestrel::KSNode {
public:
    // Largest body stored.
    static constexpr size_t kMaxBodySize = 8 * 1024 * 1024;

    static HttpDownload* create();

    // Starts the download; always 0.
    static int download(const char* url, const char* path);
    // Downloads started and not yet answered (stored or dropped).
    static int inFlight();

    void onResponse(kestrel::KSNode* sender, void* data);

    // Writes the body over the path; false (file untouched) unless the status
    // is 2xx and the body is neither empty nor above the limit.
    static bool store(int status, const std::vector<char>& body, const std::string& path,
                      size_t maxSize = kMaxBodySize);

private:
    std::string m_path;
};

// True when the file opens for reading (a folder does on Linux).
bool fileExists(const char* path);

// Wall-clock milliseconds since the Unix epoch, from the engine clock.
uint64_t currentTimeMillis();
