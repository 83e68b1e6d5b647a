/*
 * Layer initialisation followed by resetting colour and opacity; create autoreleases on success
 * and deletes on failure.
 */
#include "nodes/KSLayerRGBA.h"

namespace kestrel {

KSLayerRGBA* KSLayerRGBA::create()
{
    KSLayerRGBA* layer = new KSLayerRGBA();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool KSLayerRGBA::init()
{
    if (!KSLayer::init())
        return false;
    resetColorAndOpacity();
    return true;
}

} // namespace kestrel
