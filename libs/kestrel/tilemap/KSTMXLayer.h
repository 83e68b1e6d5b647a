#pragma once

#include "base/KSSize.h"
#include "sprites/KSSpriteBatchNode.h"

#include <cstdint>
#include <string>

namespace kestrel {

class KSDictionary;
class KSSprite;
class KSString;
class KSTMXLayerInfo;
class KSTMXMapInfo;
class KSTMXTilesetInfo;
struct ksCArray;

// One tile layer of a map: a sprite batch whose atlas holds one quad per
// non-empty tile, written through a single reused sprite.
class KSTMXLayer : public KSSpriteBatchNode {
public:
    KSTMXLayer() = default;
    ~KSTMXLayer() override;

    static KSTMXLayer* create(KSTMXTilesetInfo* tileset, KSTMXLayerInfo* layerInfo, KSTMXMapInfo* mapInfo);
    bool initWithLayerInfo(KSTMXTilesetInfo* tileset, KSTMXLayerInfo* layerInfo, KSTMXMapInfo* mapInfo);

    virtual const KSSize& getLayerSize() const { return m_tLayerSize; }
    virtual void setLayerSize(const KSSize& size) { m_tLayerSize = size; }
    virtual const KSSize& getMapTileSize() const { return m_tMapTileSize; }
    virtual void setMapTileSize(const KSSize& size) { m_tMapTileSize = size; }
    virtual uint32_t* getTiles() const { return m_pTiles; }
    // Takes ownership of a new[] array of `count` tile numbers.
    virtual void setTiles(uint32_t* tiles, uint32_t count);
    virtual KSTMXTilesetInfo* getTileSet() const { return m_pTileSet; }
    virtual void setTileSet(KSTMXTilesetInfo* tileset);
    virtual uint32_t getLayerOrientation() const { return m_uLayerOrientation; }
    virtual void setLayerOrientation(uint32_t orientation) { m_uLayerOrientation = orientation; }
    virtual KSDictionary* getProperties() const { return m_pProperties; }
    virtual void setProperties(KSDictionary* properties);

    uint32_t getTileCount() const { return m_uTileCount; }
    const std::string& getLayerName() const { return m_sLayerName; }
    uint32_t getMinGID() const { return m_uMinGID; }
    uint32_t getMaxGID() const { return m_uMaxGID; }
    uint8_t getOpacity() const { return m_cOpacity; }
    // Position index (x + y x width) of each atlas quad, in atlas order.
    const ksCArray* getAtlasIndexArray() const { return m_pAtlasIndexArray; }

    // The layer property of that name, or null.
    KSString* propertyNamed(const char* name) const;
    // Writes every tile into the atlas; the map calls it once.
    void setupTileSprites();

    // A tile layer takes no children.
    void addChild(KSNode* child, int zOrder, int tag) override;
    using KSSpriteBatchNode::addChild;
    using KSSpriteBatchNode::removeChild;
    void removeChild(KSNode* child, bool cleanup) override;

    // Position of the tile cell (x, y) in points, and its vertex z.
    KSPoint tilePositionAt(uint32_t x, uint32_t y) const;
    int32_t tileVertexZ(uint32_t x, uint32_t y) const;

private:
    void readLayerProperties();
    void appendTileSprite(uint32_t gid, uint32_t x, uint32_t y);
    KSSprite* reusedTileSprite(const KSRect& rect);
    void setTileSpriteFlags(KSSprite* sprite, uint32_t x, uint32_t y, uint32_t gid);

    KSSize m_tLayerSize;
    KSSize m_tMapTileSize;
    uint32_t* m_pTiles = nullptr;
    uint32_t m_uTileCount = 0;
    KSTMXTilesetInfo* m_pTileSet = nullptr;
    uint32_t m_uLayerOrientation = 0;
    KSDictionary* m_pProperties = nullptr;
    std::string m_sLayerName;
    uint8_t m_cOpacity = 255;
    uint32_t m_uMinGID = 0;
    uint32_t m_uMaxGID = 0;
    int32_t m_nVertexZvalue = 0;
    bool m_bUseAutomaticVertexZ = false;
    KSSprite* m_pReusedTile = nullptr;
    ksCArray* m_pAtlasIndexArray = nullptr;
    float m_fContentScaleFactor = 1.0f;
    // Whole cells per row and column.
    uint32_t m_uWidth = 0;
    uint32_t m_uHeight = 0;
};

} // namespace kestrel
