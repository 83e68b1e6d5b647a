#pragma once

#include "nodes/KSNode.h"

#include <string>

// One https fetch of the online values through the engine's HTTP client; a
// 2xx answer within the size cap goes to LocalAnalyticsService. The server's
// certificate is checked against the system's, or against the PEM file of the
// setting "analytics.caFile" when it names one.
class OnlineConfigFetch : public kestrel::KSNode {
public:
    static constexpr const char* kCaFileSetting = "analytics.caFile";

    // False when no request could be made.
    static bool start(const std::string& url);

    void onResponse(kestrel::KSNode* sender, void* data);
};
