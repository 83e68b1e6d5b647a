#pragma once

#include "base/KSObject.h"
#include "base/KSPoint.h"
#include "base/KSSize.h"

#include <cstdint>
#include <string>

namespace kestrel {

class KSDictionary;

// One tile layer as read from a map: its decoded tile numbers, row-major from
// the top row, and its properties.
class KSTMXLayerInfo : public KSObject {
public:
    static constexpr uint32_t kInitialMinGid = 100000;

    KSTMXLayerInfo();
    ~KSTMXLayerInfo() override;

    static KSTMXLayerInfo* create();

    virtual KSDictionary* getProperties() const { return m_pProperties; }
    virtual void setProperties(KSDictionary* properties);

    // Replaces the tiles with a new[] array of `count` numbers, owned by the
    // record until a tile layer takes it.
    void setTiles(uint32_t* tiles, uint32_t count);
    uint32_t* getTiles() const { return m_pTiles; }
    // Entries in the tile array; may be fewer than width x height when the
    // layer data was short.
    uint32_t getTileCount() const { return m_uTileCount; }

    std::string m_sName;
    KSSize m_tLayerSize;
    bool m_bVisible = true;
    uint8_t m_cOpacity = 255;
    // False once a tile layer has taken the tile array.
    bool m_bOwnTiles = true;
    uint32_t m_uMinGID = kInitialMinGid;
    uint32_t m_uMaxGID = 0;
    KSPoint m_tOffset;

private:
    KSDictionary* m_pProperties = nullptr;
    uint32_t* m_pTiles = nullptr;
    uint32_t m_uTileCount = 0;
};

} // namespace kestrel
