/*
 * Holds one decoded layer's tile array and properties; the tile array is deleted here only while
 * m_bOwnTiles is set, which a tile layer clears when it takes the array.
 */
#include "tilemap/KSTMXLayerInfo.h"

#include "base/KSDictionary.h"
#include "base/KSMacros.h"

namespace kestrel {

KSTMXLayerInfo::KSTMXLayerInfo() : m_pProperties(new KSDictionary()) {}

KSTMXLayerInfo::~KSTMXLayerInfo()
{
    KS_SAFE_RELEASE(m_pProperties);
    if (m_bOwnTiles)
        delete[] m_pTiles;
}

KSTMXLayerInfo* KSTMXLayerInfo::create()
{
    KSTMXLayerInfo* info = new KSTMXLayerInfo();
    info->autorelease();
    return info;
}

void KSTMXLayerInfo::setProperties(KSDictionary* properties)
{
    KS_SAFE_RETAIN(properties);
    KS_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

void KSTMXLayerInfo::setTiles(uint32_t* tiles, uint32_t count)
{
    if (m_bOwnTiles && tiles != m_pTiles)
        delete[] m_pTiles;
    m_pTiles = tiles;
    m_uTileCount = tiles ? count : 0;
    // Any array set here, null included, is owned by the record again.
    m_bOwnTiles = true;
}

} // namespace kestrel
