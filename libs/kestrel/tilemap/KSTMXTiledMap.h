#pragma once

#include "base/KSSize.h"
#include "nodes/KSNode.h"

#include <cstdint>

namespace kestrel {

class KSArray;
class KSDictionary;
class KSString;
class KSTMXLayer;
class KSTMXLayerInfo;
class KSTMXMapInfo;
class KSTMXObjectGroup;
class KSTMXTilesetInfo;

// The node made from one TMX file: the map's sizes, object groups and
// properties, and one KSTMXLayer child per visible tile layer.
class KSTMXTiledMap : public KSNode {
public:
    KSTMXTiledMap() = default;
    ~KSTMXTiledMap() override;

    // Null when the file is missing, empty or damaged.
    static KSTMXTiledMap* create(const char* tmxFile);
    bool initFromFile(const char* tmxFile);

    virtual const KSSize& getMapSize() const { return m_tMapSize; }
    virtual void setMapSize(const KSSize& size) { m_tMapSize = size; }
    virtual const KSSize& getTileSize() const { return m_tTileSize; }
    virtual void setTileSize(const KSSize& size) { m_tTileSize = size; }
    virtual int32_t getMapOrientation() const { return m_nMapOrientation; }
    virtual void setMapOrientation(int32_t orientation) { m_nMapOrientation = orientation; }
    virtual KSArray* getObjectGroups() const { return m_pObjectGroups; }
    virtual void setObjectGroups(KSArray* groups);
    virtual KSDictionary* getProperties() const { return m_pProperties; }
    virtual void setProperties(KSDictionary* properties);

    // Tile number to the tile's property dictionary.
    KSDictionary* getTileProperties() const { return m_pTileProperties; }

    // The first group, in file order, with exactly that name.
    KSTMXObjectGroup* objectGroupNamed(const char* groupName) const;
    // The map property of that name, or null.
    KSString* propertyNamed(const char* propertyName) const;

private:
    bool buildFromMapInfo(KSTMXMapInfo* mapInfo);
    KSTMXLayer* makeLayer(KSTMXLayerInfo* layerInfo, KSTMXMapInfo* mapInfo);
    KSTMXTilesetInfo* tilesetOfLayer(KSTMXLayerInfo* layerInfo, KSTMXMapInfo* mapInfo);

    KSSize m_tMapSize;
    KSSize m_tTileSize;
    int32_t m_nMapOrientation = 0;
    KSArray* m_pObjectGroups = nullptr;
    KSDictionary* m_pProperties = nullptr;
    KSDictionary* m_pTileProperties = nullptr;
};

} // namespace kestrel
