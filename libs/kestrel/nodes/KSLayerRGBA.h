#pragma once

#include "nodes/KSLayer.h"
#include "nodes/KSRGBACascade.h"

namespace kestrel {

// A layer with colour and opacity, cascading like KSNodeRGBA.
class KSLayerRGBA : public KSRGBACascade<KSLayer> {
public:
    KSLayerRGBA() = default;

    static KSLayerRGBA* create();
    bool init() override;
};

} // namespace kestrel
