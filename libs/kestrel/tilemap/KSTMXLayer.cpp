/*
 * Builds one tile layer as a sprite batch. The layer takes the decoded tile array from its layer
 * record, and setupTileSprites walks it row by row, turning each non-empty tile number into a quad
 * in the batch's texture atlas. A single reused sprite is placed, flipped and rotated for each
 * tile and copied into the atlas, while an index array records, in atlas order, which cell each
 * quad came from. removeChild uses that array to clear the cell and keep the array aligned with
 * the atlas. initWithLayerInfo must run before setupTileSprites, which needs the texture, sizes
 * and index array it sets up.
 */
#include "tilemap/KSTMXLayer.h"

#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSMacros.h"
#include "base/KSString.h"
#include "base/ksCArrayBlock.h"
#include "core/KSDirector.h"
#include "sprites/KSSprite.h"
#include "textures/KSGLProgram.h"
#include "textures/KSShaderCache.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTextureAtlas.h"
#include "textures/KSTextureCache.h"
#include "textures/ksShaders.h"
#include "tilemap/KSTMXLayerInfo.h"
#include "tilemap/KSTMXMapInfo.h"
#include "tilemap/KSTMXTilesetInfo.h"
#include "tilemap/ksTMXNumbers.h"

#include <algorithm>
#include <cstdint>

namespace kestrel {

namespace {

// Whole cells along one side of a layer; hostile sizes give 0.
uint32_t cellsAlong(float size)
{
    const int64_t cells = ksTMXTruncate(size);
    // A zero width makes the cell count 0, which keeps setupTileSprites from taking index %
    // m_uWidth with a zero divisor.
    return cells > 0 ? static_cast<uint32_t>(cells) : 0;
}

} // namespace

KSTMXLayer::~KSTMXLayer()
{
    KS_SAFE_RELEASE(m_pTileSet);
    KS_SAFE_RELEASE(m_pReusedTile);
    KS_SAFE_RELEASE(m_pProperties);
    if (m_pAtlasIndexArray)
        ksCArrayFree(m_pAtlasIndexArray);
    // The layer owns the tile array once initWithLayerInfo has taken it or setTiles has set it.
    delete[] m_pTiles;
}

KSTMXLayer* KSTMXLayer::create(KSTMXTilesetInfo* tileset, KSTMXLayerInfo* layerInfo, KSTMXMapInfo* mapInfo)
{
    KSTMXLayer* layer = new KSTMXLayer();
    // On failure the half-built layer is deleted directly rather than autoreleased, and the caller
    // gets null.
    if (layer->initWithLayerInfo(tileset, layerInfo, mapInfo)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool KSTMXLayer::initWithLayerInfo(KSTMXTilesetInfo* tileset, KSTMXLayerInfo* layerInfo, KSTMXMapInfo* mapInfo)
{
    if (!layerInfo || !mapInfo)
        return false;
    KSTexture2D* texture = nullptr;
    // Without a tile set the batch is created with a null texture.
    if (tileset)
        texture = KSTextureCache::sharedTextureCache()->addImage(tileset->m_sSourceImage.c_str());

    const KSSize size = layerInfo->m_tLayerSize;
    m_uWidth = cellsAlong(size.width);
    m_uHeight = cellsAlong(size.height);
    // Done in 64 bits so two large uint32 counts cannot overflow.
    const uint64_t cells = uint64_t{m_uWidth} * m_uHeight;
    // 0.35 in single precision, as the layer sizes are: 30 x 20 cells give 211.
    const float wanted = size.width * size.height * 0.35f;
    const uint32_t maxQuads = KSSpriteBatchNode::kMaxCapacity;
    // A negative request is clamped to 0 and gives capacity 1; at or above kMaxCapacity it is
    // capped there with no 1 added.
    const uint32_t capacity =
        wanted >= static_cast<float>(maxQuads) ? maxQuads : static_cast<uint32_t>(std::max(wanted, 0.0f)) + 1;
    if (!KSSpriteBatchNode::initWithTexture(texture, capacity))
        return false;

    m_sLayerName = layerInfo->m_sName;
    m_tLayerSize = size;
    // The layer takes the tile pointer and clears the record's ownership flag, so only the layer
    // deletes the array.
    m_pTiles = layerInfo->getTiles();
    m_uTileCount = layerInfo->getTileCount();
    layerInfo->m_bOwnTiles = false;
    // These start from the record's bounds; setupTileSprites widens them with each non-empty tile.
    m_uMinGID = layerInfo->m_uMinGID;
    m_uMaxGID = layerInfo->m_uMaxGID;
    m_cOpacity = layerInfo->m_cOpacity;
    setProperties(KSDictionary::createWithDictionary(layerInfo->getProperties()));
    m_fContentScaleFactor = KSDirector::sharedDirector()->getContentScaleFactor();

    setTileSet(tileset);
    m_tMapTileSize = mapInfo->getTileSize();
    m_uLayerOrientation = static_cast<uint32_t>(mapInfo->getOrientation());

    const KSPoint offset = layerInfo->m_tOffset;
    KSPoint position;
    // The layer offset is in tiles. Orthogonal maps scale it by the tile size and negate y,
    // because the file counts y downwards. On an isometric map of 64 x 32 tiles, an offset of (1,
    // 0) gives (32, -16). Other orientations keep the default point.
    switch (m_uLayerOrientation) {
    case kKSTMXOrientationOrtho:
        position = KSPoint(offset.x * m_tMapTileSize.width, -offset.y * m_tMapTileSize.height);
        break;
    case kKSTMXOrientationIso:
        position = KSPoint(m_tMapTileSize.width / 2 * (offset.x - offset.y),
                           m_tMapTileSize.height / 2 * (-offset.x - offset.y));
        break;
    default:
        break;
    }
    // Pixels to points: with a content scale factor of 2, 64 pixels become 32 points.
    setPosition(KSPoint(position.x / m_fContentScaleFactor, position.y / m_fContentScaleFactor));

    // One slot per possible quad plus one, capped like the atlas capacity.
    m_pAtlasIndexArray = ksCArrayNew(static_cast<uint32_t>(std::min<uint64_t>(cells, maxQuads)) + 1);
    // The content size uses the layer size as given, not the whole-cell counts.
    setContentSize(KSSize(size.width * m_tMapTileSize.width / m_fContentScaleFactor,
                          size.height * m_tMapTileSize.height / m_fContentScaleFactor));
    m_bUseAutomaticVertexZ = false;
    m_nVertexZvalue = 0;
    return true;
}

void KSTMXLayer::setTiles(uint32_t* tiles, uint32_t count)
{
    // The delete is skipped when the same array is passed back, so it is not freed while still
    // held; a null array resets the count to 0.
    if (tiles != m_pTiles)
        delete[] m_pTiles;
    m_pTiles = tiles;
    m_uTileCount = tiles ? count : 0;
}

void KSTMXLayer::setTileSet(KSTMXTilesetInfo* tileset)
{
    // Retaining before releasing keeps a tile set passed in again from being freed in between.
    KS_SAFE_RETAIN(tileset);
    KS_SAFE_RELEASE(m_pTileSet);
    m_pTileSet = tileset;
}

void KSTMXLayer::setProperties(KSDictionary* properties)
{
    KS_SAFE_RETAIN(properties);
    KS_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

KSString* KSTMXLayer::propertyNamed(const char* name) const
{
    if (!name || !m_pProperties)
        return nullptr;
    // A property whose value is not a KSString yields null.
    return dynamic_cast<KSString*>(m_pProperties->objectForKey(std::string(name)));
}

void KSTMXLayer::setupTileSprites()
{
    KSTexture2D* texture = getTexture();
    if (m_pTileSet && texture) {
        // The tile set records the texture's size in pixels before any tile rectangle is asked
        // for.
        m_pTileSet->m_tImageSize = texture->getContentSizeInPixels();
        texture->setAliasTexParameters();
    }
    // Read before any tile is placed, because it decides the vertex z and shader that every tile
    // sprite gets.
    readLayerProperties();
    // Without a tile set, its picture or a whole column of tiles in it, no
    // tile has a rectangle.
    if (!m_pTileSet || !texture || !m_pTiles || m_pTileSet->tileColumns() == 0)
        return;

    // Short layer data ends early: the missing cells are empty.
    const uint64_t cells = std::min<uint64_t>(uint64_t{m_uWidth} * m_uHeight, m_uTileCount);
    // Cells are row-major: with width 30, index 65 is the cell (5, 2).
    for (uint64_t index = 0; index < cells; ++index) {
        const uint32_t gid = m_pTiles[index];
        if (gid == 0)
            continue;
        appendTileSprite(gid, static_cast<uint32_t>(index % m_uWidth), static_cast<uint32_t>(index / m_uWidth));
        // The bounds take the raw numbers, flip bits included, of non-empty tiles only.
        m_uMinGID = std::min(gid, m_uMinGID);
        m_uMaxGID = std::max(gid, m_uMaxGID);
    }
}

void KSTMXLayer::readLayerProperties()
{
    // Without ks_vertexz the layer keeps a fixed vertex z of 0 and its current shader.
    KSString* vertexZ = propertyNamed("ks_vertexz");
    if (!vertexZ)
        return;
    if (vertexZ->getString() == "automatic") {
        m_bUseAutomaticVertexZ = true;
        KSString* alphaFunc = propertyNamed("ks_alpha_func");
        // With no ks_alpha_func the threshold is 0, so the alpha-test shader's <= comparison
        // discards only fully transparent texels.
        const float threshold = alphaFunc ? alphaFunc->floatValue() : 0.0f;
        KSGLProgram* program =
            KSShaderCache::sharedShaderCache()->programForKey(kKSShader_PositionTextureColorAlphaTest);
        setShaderProgram(program);
        if (program) {
            // The uniform belongs to this program: make it current first.
            program->use();
            program->setUniformLocationWith1f(program->getUniformLocationForName(kKSUniformAlphaTestValue), threshold);
        }
    } else {
        // Any other value is a fixed vertex z for every tile in the layer.
        m_nVertexZvalue = vertexZ->intValue();
    }
}

void KSTMXLayer::appendTileSprite(uint32_t gid, uint32_t x, uint32_t y)
{
    // The tile set gives the rectangle in pixels; dividing by the content scale factor turns it
    // into points, like the positions.
    const KSRect pixels = m_pTileSet->textureRectForGID(gid);
    const float scale = m_fContentScaleFactor;
    const KSRect rect(pixels.origin.x / scale, pixels.origin.y / scale, pixels.size.width / scale,
                      pixels.size.height / scale);
    KSSprite* tile = reusedTileSprite(rect);
    setTileSpriteFlags(tile, x, y, gid);

    // The quad goes at the end of the atlas, at the index equal to the number of quads recorded so
    // far.
    const uint32_t index = m_pAtlasIndexArray->count;
    const uint32_t before = m_pobTextureAtlas->getTotalQuads();
    insertQuadFromSprite(tile, index);
    // A full atlas leaves the tile out; the index array stays in step.
    if (m_pobTextureAtlas->getTotalQuads() == before)
        return;
    // The stored value is the cell's index in the tile array: (5, 2) in a layer 30 wide gives 65,
    // which removeChild uses to clear that cell.
    const uintptr_t position = uintptr_t{x} + uintptr_t{y} * m_uWidth;
    ksCArrayInsertValueAtIndex(m_pAtlasIndexArray, reinterpret_cast<void*>(position), index);
}

KSSprite* KSTMXLayer::reusedTileSprite(const KSRect& rect)
{
    // One sprite serves every tile: each call overwrites the previous tile's rectangle and
    // placement, and only the quad copied into the atlas keeps a tile.
    if (!m_pReusedTile) {
        m_pReusedTile = new KSSprite();
        m_pReusedTile->initWithTexture(getTexture(), rect, false);
    } else {
        m_pReusedTile->setBatchNode(nullptr);
        m_pReusedTile->setTextureRect(rect, false, rect.size);
    }
    m_pReusedTile->setBatchNode(this);
    return m_pReusedTile;
}

KSPoint KSTMXLayer::tilePositionAt(uint32_t x, uint32_t y) const
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float width = static_cast<float>(m_uWidth);
    const float height = static_cast<float>(m_uHeight);
    const float w = m_tMapTileSize.width;
    const float h = m_tMapTileSize.height;
    KSPoint position;
    switch (m_uLayerOrientation) {
    case kKSTMXOrientationOrtho:
        // Row 0 is the top: with 20 rows of 32-pixel tiles, y = 0 lands at 608 and y = 19 at 0.
        position = KSPoint(fx * w, h * (height - fy - 1));
        break;
    case kKSTMXOrientationIso:
        // On a 10 x 10 isometric map of 64 x 32 tiles, cell (0, 0) lands at (288, 288), the top of
        // the diamond, and (9, 9) at (288, 0).
        position = KSPoint(w / 2 * (width + fx - fy - 1), h / 2 * (height * 2 - fx - fy - 2));
        break;
    case kKSTMXOrientationHex: {
        // Odd columns sit half a tile lower and columns step by three quarters of a tile: with
        // 64-pixel tiles, column 3 starts at x 144.
        const float diffY = (x % 2 == 1) ? -h / 2 : 0.0f;
        position = KSPoint(fx * w * 3 / 4, h * (height - fy - 1) + diffY);
        break;
    }
    default:
        break;
    }
    return KSPoint(position.x / m_fContentScaleFactor, position.y / m_fContentScaleFactor);
}

int32_t KSTMXLayer::tileVertexZ(uint32_t x, uint32_t y) const
{
    if (!m_bUseAutomaticVertexZ)
        return m_nVertexZvalue;
    switch (m_uLayerOrientation) {
    case kKSTMXOrientationOrtho:
        // Rows nearer the bottom get a higher z: with 20 rows, row 0 gets -20 and row 19 gets -1.
        // The difference is taken in 64 bits, then clamped.
        return ksTMXClampInt(-(int64_t{m_uHeight} - y));
    case kKSTMXOrientationIso: {
        const int64_t maxValue = int64_t{m_uWidth} + m_uHeight;
        // Cells further down the diamond get a higher z: on a 10 x 10 map, (0, 0) gets -20 and (9,
        // 9) gets -2.
        return ksTMXClampInt(-(maxValue - (int64_t{x} + y)));
    }
    default:
        return 0;
    }
}

void KSTMXLayer::setTileSpriteFlags(KSSprite* sprite, uint32_t x, uint32_t y, uint32_t gid)
{
    const KSPoint position = tilePositionAt(x, y);
    // Every setting the previous tile may have changed is reset here, because the sprite is
    // reused.
    sprite->setPosition(position);
    sprite->setVertexZ(static_cast<float>(tileVertexZ(x, y)));
    sprite->setAnchorPoint(KSPointZero);
    sprite->setOpacity(m_cOpacity);
    sprite->setFlipX(false);
    sprite->setFlipY(false);
    sprite->setRotation(0.0f);
    sprite->setAnchorPoint(KSPointZero);

    // A diagonal flip is drawn as a rotation about the centre, so the anchor moves to the middle
    // and the position shifts by half the size with width and height swapped: a 32 x 16 tile moves
    // by (8, 16).
    if (gid & kKSTMXTileDiagonalFlag) {
        sprite->setAnchorPoint(KSPoint(0.5f, 0.5f));
        const KSSize& size = sprite->getContentSize();
        sprite->setPosition(KSPoint(position.x + size.height / 2, position.y + size.width / 2));
        const uint32_t flags = gid & (kKSTMXTileHorizontalFlag | kKSTMXTileVerticalFlag);
        // Horizontal alone rotates 90, vertical alone 270, both rotate 90 with an x flip, and
        // neither rotates 270 with an x flip.
        if (flags == kKSTMXTileHorizontalFlag) {
            sprite->setRotation(90.0f);
        } else if (flags == kKSTMXTileVerticalFlag) {
            sprite->setRotation(270.0f);
        } else if (flags == (kKSTMXTileHorizontalFlag | kKSTMXTileVerticalFlag)) {
            sprite->setRotation(90.0f);
            sprite->setFlipX(true);
        } else {
            sprite->setRotation(270.0f);
            sprite->setFlipX(true);
        }
    } else {
        if (gid & kKSTMXTileHorizontalFlag)
            sprite->setFlipX(true);
        if (gid & kKSTMXTileVerticalFlag)
            sprite->setFlipY(true);
    }
}

// Ignored: the layer's quads come only from its tile array.
void KSTMXLayer::addChild(KSNode*, int, int)
{
}

void KSTMXLayer::removeChild(KSNode* child, bool cleanup)
{
    KSSprite* sprite = dynamic_cast<KSSprite*>(child);
    // Only a sprite that is one of the layer's children is removed; anything else is ignored.
    if (!sprite || !m_pChildren || !m_pChildren->containsObject(child))
        return;
    const uint32_t atlasIndex = sprite->getAtlasIndex();
    // The cell is cleared to 0, meaning empty, and its index entry removed before the base class
    // removes the quad, so the index array keeps matching the atlas order.
    if (atlasIndex < m_pAtlasIndexArray->count) {
        const uintptr_t position = reinterpret_cast<uintptr_t>(m_pAtlasIndexArray->block[atlasIndex]);
        if (m_pTiles && position < m_uTileCount)
            m_pTiles[position] = 0;
        ksCArrayRemoveValueAtIndex(m_pAtlasIndexArray, atlasIndex);
    }
    KSSpriteBatchNode::removeChild(child, cleanup);
}

} // namespace kestrel
