#pragma once

#include "base/KSObject.h"

#include <string>

namespace kestrel {
class KSNode;
}

// One download in flight: keeps the target path until the engine's HTTP
// client answers on the main thread.
class FileDownloadTask : public kestrel::KSObject {
public:
    // Sends the request; false when none could be made.
    static bool start(const std::string& url, const std::string& path);

    void onResponse(kestrel::KSNode* sender, void* data);

private:
    explicit FileDownloadTask(std::string path) : m_path(std::move(path)) {}

    std::string m_path;
};
