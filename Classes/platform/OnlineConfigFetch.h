#pragma once

#include "nodes/KSNode.h"

#include <string>

// One https fetch of the online values through the engine's HTTP client; a
// 2xx answer within the size cap goes to LocalAnalyticsService.
class OnlineConfigFetch : public kestrel::KSNode {
public:
    // False when no request could be made.
    static bool start(const std::string& url);

    void onResponse(kestrel::KSNode* sender, void* data);
};
