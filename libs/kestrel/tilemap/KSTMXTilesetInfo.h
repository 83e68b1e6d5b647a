#pragma once

#include "base/KSObject.h"
#include "base/KSRect.h"
#include "base/KSSize.h"

#include <cstdint>
#include <string>

namespace kestrel {

// Flag bits of a tile number; the low 29 bits select the tile.
enum : uint32_t {
    kKSTMXTileHorizontalFlag = 0x80000000u,
    kKSTMXTileVerticalFlag = 0x40000000u,
    kKSTMXTileDiagonalFlag = 0x20000000u,
    kKSFlipedAll = kKSTMXTileHorizontalFlag | kKSTMXTileVerticalFlag | kKSTMXTileDiagonalFlag,
    kKSFlippedMask = ~kKSFlipedAll,
};

// One tile set of a map: the tile numbers from its first GID upwards, cut
// from one image in a grid of tiles with spacing and margin.
class KSTMXTilesetInfo : public KSObject {
public:
    static KSTMXTilesetInfo* create();

    // Tiles per image row; 0 when the image is narrower than one tile or its
    // size is not known yet, and then no tile has a rectangle.
    uint32_t tileColumns() const;
    // Rectangle of the tile in the image, in pixels; KSRectZero when the
    // image has no whole column of tiles.
    KSRect textureRectForGID(uint32_t gid) const;

    std::string m_sName;
    uint32_t m_uFirstGid = 0;
    KSSize m_tTileSize;
    uint32_t m_uSpacing = 0;
    uint32_t m_uMargin = 0;
    std::string m_sSourceImage;
    // Set from the texture when a tile layer is built.
    KSSize m_tImageSize;
};

} // namespace kestrel
