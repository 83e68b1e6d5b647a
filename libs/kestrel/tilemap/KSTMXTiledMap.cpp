/*
 * Builds the map node from a parsed KSTMXMapInfo. It copies the sizes and orientation, retains the
 * map info's object groups, properties and tile properties, then adds one KSTMXLayer child for
 * each visible layer. The node's content size grows to cover the largest layer. The lookups search
 * the groups and properties stored during initFromFile.
 */
#include "tilemap/KSTMXTiledMap.h"

#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSMacros.h"
#include "base/KSString.h"
#include "platform/KSLog.h"
#include "tilemap/KSTMXLayer.h"
#include "tilemap/KSTMXLayerInfo.h"
#include "tilemap/KSTMXMapInfo.h"
#include "tilemap/KSTMXObjectGroup.h"
#include "tilemap/KSTMXTilesetInfo.h"

#include <algorithm>
#include <string>

namespace kestrel {

KSTMXTiledMap::~KSTMXTiledMap()
{
    KS_SAFE_RELEASE(m_pObjectGroups);
    KS_SAFE_RELEASE(m_pProperties);
    KS_SAFE_RELEASE(m_pTileProperties);
}

KSTMXTiledMap* KSTMXTiledMap::create(const char* tmxFile)
{
    KSTMXTiledMap* map = new KSTMXTiledMap();
    if (map->initFromFile(tmxFile)) {
        map->autorelease();
        return map;
    }
    // A map that fails to load was never autoreleased, so it is deleted directly.
    delete map;
    return nullptr;
}

bool KSTMXTiledMap::initFromFile(const char* tmxFile)
{
    if (!KSNode::init())
        return false;
    // Starting at zero makes the per-layer max below cover exactly the layer sizes.
    setContentSize(KSSizeZero);
    KSTMXMapInfo* mapInfo = KSTMXMapInfo::create(tmxFile);
    if (!mapInfo)
        return false;
    return buildFromMapInfo(mapInfo);
}

void KSTMXTiledMap::setObjectGroups(KSArray* groups)
{
    KS_SAFE_RETAIN(groups);
    KS_SAFE_RELEASE(m_pObjectGroups);
    m_pObjectGroups = groups;
}

void KSTMXTiledMap::setProperties(KSDictionary* properties)
{
    KS_SAFE_RETAIN(properties);
    KS_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

bool KSTMXTiledMap::buildFromMapInfo(KSTMXMapInfo* mapInfo)
{
    m_tMapSize = mapInfo->getMapSize();
    m_tTileSize = mapInfo->getTileSize();
    m_nMapOrientation = mapInfo->getOrientation();
    setObjectGroups(mapInfo->getObjectGroups());
    setProperties(mapInfo->getProperties());
    // Retain comes before release, as in the setters, so passing the same dictionary again stays
    // valid.
    KS_SAFE_RETAIN(mapInfo->getTileProperties());
    KS_SAFE_RELEASE(m_pTileProperties);
    m_pTileProperties = mapInfo->getTileProperties();

    // index counts only built layers and is passed twice to addChild. With layers A hidden, B and
    // C, the children get 0 and 1, leaving no gap.
    int index = 0;
    KSObject* object = nullptr;
    KS_ARRAY_FOREACH(mapInfo->getLayers(), object)
    {
        KSTMXLayerInfo* layerInfo = static_cast<KSTMXLayerInfo*>(object);
        if (!layerInfo->m_bVisible)
            continue;
        KSTMXLayer* layer = makeLayer(layerInfo, mapInfo);
        // One layer that cannot be built makes the whole build fail.
        if (!layer) {
            KSLog("TMX: layer \"%s\" cannot be built", layerInfo->m_sName.c_str());
            return false;
        }
        addChild(layer, index, index);
        const KSSize& layerSize = layer->getContentSize();
        const KSSize& current = getContentSize();
        // Example: layers of 320x160 and 200x240 give a content size of 320x240.
        setContentSize(KSSize(std::max(current.width, layerSize.width), std::max(current.height, layerSize.height)));
        ++index;
    }
    return true;
}

KSTMXLayer* KSTMXTiledMap::makeLayer(KSTMXLayerInfo* layerInfo, KSTMXMapInfo* mapInfo)
{
    KSTMXTilesetInfo* tileset = tilesetOfLayer(layerInfo, mapInfo);
    KSTMXLayer* layer = KSTMXLayer::create(tileset, layerInfo, mapInfo);
    if (!layer)
        return nullptr;
    // Cleared only after create succeeds. From then on the layer info no longer marks the tile
    // array as its own.
    layerInfo->m_bOwnTiles = false;
    layer->setupTileSprites();
    return layer;
}

KSTMXTilesetInfo* KSTMXTiledMap::tilesetOfLayer(KSTMXLayerInfo* layerInfo, KSTMXMapInfo* mapInfo)
{
    // A layer with no tile array gets no tile set, and KSTMXLayer::create then receives null.
    const uint32_t* tiles = layerInfo->getTiles();
    const uint32_t count = layerInfo->getTileCount();
    if (!tiles)
        return nullptr;
    KSObject* object = nullptr;
    // Tile sets are scanned from last to first, so the choice is the last-listed set whose first
    // GID is at or below some nonzero tile of the layer. Example: with sets starting at 1 and 65,
    // a layer holding only 3 and 70 picks the set at 65.
    KS_ARRAY_FOREACH_REVERSE(mapInfo->getTilesets(), object)
    {
        KSTMXTilesetInfo* tileset = static_cast<KSTMXTilesetInfo*>(object);
        for (uint32_t i = 0; i < count; ++i) {
            // Flip bits are masked off before comparing. Zero marks an empty cell and never
            // selects a set.
            const uint32_t gid = tiles[i] & kKSFlippedMask;
            if (gid != 0 && gid >= tileset->m_uFirstGid)
                return tileset;
        }
    }
    return nullptr;
}

KSTMXObjectGroup* KSTMXTiledMap::objectGroupNamed(const char* groupName) const
{
    if (!groupName)
        return nullptr;
    KSObject* object = nullptr;
    // Names are compared exactly. When names repeat, the first group in array order wins.
    KS_ARRAY_FOREACH(m_pObjectGroups, object)
    {
        KSTMXObjectGroup* group = static_cast<KSTMXObjectGroup*>(object);
        if (group->getGroupName() == groupName)
            return group;
    }
    return nullptr;
}

KSString* KSTMXTiledMap::propertyNamed(const char* propertyName) const
{
    if (!propertyName || !m_pProperties)
        return nullptr;
    // A missing property and one that is not a KSString both give null.
    return dynamic_cast<KSString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

} // namespace kestrel
