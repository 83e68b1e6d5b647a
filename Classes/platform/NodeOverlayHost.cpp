/*
 * Turns its base's view events into OverlayLayer nodes under one retained root. A shown view gets
 * a layer added with its handle as order and is kept in a handle map. An update rebuilds that
 * layer, and closing drops it from the map and starts its reveal animation. attachRoot puts the
 * root on the director's notification node, or under the node already there.
 */
#include "platform/NodeOverlayHost.h"

#include "platform/OverlayLayer.h"

#include "core/KSDirector.h"
#include "nodes/KSNode.h"

using kestrel::KSDirector;
using kestrel::KSNode;

NodeOverlayHost::NodeOverlayHost() : m_root(KSNode::create())
{
    m_root->retain();
    // Layers added to a running node register their touches at once.
    m_root->onEnter();
}

NodeOverlayHost::~NodeOverlayHost()
{
    m_root->onExit();
    m_root->removeAllChildrenWithCleanup(true);
    m_root->removeFromParentAndCleanup(true);
    KSDirector* director = KSDirector::sharedDirector();
    if (director->getNotificationNode() == m_root)
        director->setNotificationNode(nullptr);
    m_root->release();
}

void NodeOverlayHost::attachRoot()
{
    KSDirector* director = KSDirector::sharedDirector();
    KSNode* notification = director->getNotificationNode();
    // There is nothing to do when the root already is the notification node or one of its direct
    // children.
    if (notification == m_root || (notification && m_root->getParent() == notification))
        return;
    // This runs without cleanup, so the root's running actions and schedules survive the move.
    m_root->removeFromParentAndCleanup(false);
    if (notification)
        notification->addChild(m_root);
    else
        director->setNotificationNode(m_root);
}

OverlayLayer* NodeOverlayHost::layerOf(int handle) const
{
    auto found = m_layers.find(handle);
    return found != m_layers.end() ? found->second : nullptr;
}

void NodeOverlayHost::viewShown(int handle, const OverlayView& view)
{
    attachRoot();
    OverlayLayer* layer = OverlayLayer::create(this, handle, view);
    if (!layer)
        return;
    m_root->addChild(layer, handle);
    m_layers[handle] = layer;
    layer->pushFrom(view.pushFrom, view.pushEasing, view.pushSeconds);
}

void NodeOverlayHost::viewUpdated(int handle, const OverlayView& view)
{
    if (OverlayLayer* layer = layerOf(handle))
        layer->rebuild(view);
}

void NodeOverlayHost::viewClosed(int handle)
{
    auto found = m_layers.find(handle);
    if (found == m_layers.end())
        return;
    OverlayLayer* layer = found->second;
    m_layers.erase(found);
    // The layer may be inside its own touch handler: keep it until the pool drains.
    layer->retain();
    layer->autorelease();
    layer->revealFrom(closingReveal());
}
