#pragma once

#include "platform/PlatformBridge.h"

// One interstitial-ad service: per placement a ready test and a show. Shows
// and clicks are counted as analytics events by the service itself.
class InterstitialService {
public:
    using Placement = PlatformBridge::AdPlacement;
    static constexpr int kPlacements = 4;

    virtual ~InterstitialService() = default;
    virtual bool isReady(Placement placement) = 0;
    // Shows the placement's advertisement when ready; false otherwise.
    virtual bool show(Placement placement) = 0;
};
