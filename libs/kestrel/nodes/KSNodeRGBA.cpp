/*
 * Creates autoreleased colour nodes whose init resets them to opaque white with both kinds of
 * cascading off.
 */
#include "nodes/KSNodeRGBA.h"

namespace kestrel {

KSNodeRGBA* KSNodeRGBA::create()
{
    KSNodeRGBA* node = new KSNodeRGBA();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool KSNodeRGBA::init()
{
    resetColorAndOpacity();
    return true;
}

} // namespace kestrel
