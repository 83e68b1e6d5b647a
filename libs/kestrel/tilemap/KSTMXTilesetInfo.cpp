/*
 * Locates tiles inside a tile set's image. The column count comes from the image width, tile
 * width, spacing and margin. A tile number becomes a pixel rectangle from its offset past the
 * first GID.
 */
#include "tilemap/KSTMXTilesetInfo.h"

#include "tilemap/ksTMXNumbers.h"

namespace kestrel {

KSTMXTilesetInfo* KSTMXTilesetInfo::create()
{
    KSTMXTilesetInfo* info = new KSTMXTilesetInfo();
    info->autorelease();
    return info;
}

uint32_t KSTMXTilesetInfo::tileColumns() const
{
    const float step = m_tTileSize.width + static_cast<float>(m_uSpacing);
    // A zero, negative or NaN step returns 0 instead of dividing by it.
    if (!(step > 0.0f))
        return 0;
    // One spacing is added back because the last column has none after it. Example: width 100,
    // margin 2, spacing 2 and tile 30 give (100-4+2)/32, so 3 columns.
    const float usable = m_tImageSize.width - static_cast<float>(m_uMargin) * 2 + static_cast<float>(m_uSpacing);
    const int64_t columns = ksTMXTruncate(usable / step);
    return columns > 0 ? static_cast<uint32_t>(columns) : 0;
}

KSRect KSTMXTilesetInfo::textureRectForGID(uint32_t gid) const
{
    const uint32_t columns = tileColumns();
    if (columns == 0)
        return KSRectZero;
    // Flip bits are removed before subtracting the first GID. n counts along rows, so with 3
    // columns n = 4 is row 1, column 1.
    const uint32_t n = (gid & kKSFlippedMask) - m_uFirstGid;
    const float x = static_cast<float>(m_uMargin) +
                    static_cast<float>(n % columns) * (m_tTileSize.width + static_cast<float>(m_uSpacing));
    const float y = static_cast<float>(m_uMargin) +
                    static_cast<float>(n / columns) * (m_tTileSize.height + static_cast<float>(m_uSpacing));
    return KSRect(x, y, m_tTileSize.width, m_tTileSize.height);
}

} // namespace kestrel
