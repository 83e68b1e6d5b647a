/*
 * Builds a node with two atlas-node children: a row of tiles cut from a picture generated in
 * memory, and a line of text rendered to one texture. initWithSize makes and places both.
 * makeTileTexture paints a 2x2 grid of round tiles and stores it in the texture cache under
 * "demo_tiles". makeTileRow writes one quad per tile into the row's atlas, cycling through the
 * four cells. makeTextNode renders the string with stroke and shadow and shows it as a single
 * quad. If either child cannot be made, it is left out and init still succeeds.
 */
#include "DemoTextureLayer.h"

#include "platform/KSImage.h"
#include "platform/KSLog.h"
#include "textures/KSAtlasNode.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTextureAtlas.h"
#include "textures/KSTextureCache.h"

#include <cmath>
#include <vector>

using namespace kestrel;

namespace {

// kCell is one tile picture in pixels, so the texture is 2 * 64 = 128 pixels square. kTileSize is
// the on-screen size, so each 64-pixel cell is stretched to 96.
constexpr int kCell = 64;
constexpr int kCellsPerSide = 2;
constexpr float kTileSize = 96.0f;
constexpr float kTileGap = 16.0f;

// Meadow palette: grass, sky, sun and berry, each with a darker rim.
const ksColor3B kTileColours[] = {{120, 200, 80}, {90, 170, 235}, {250, 200, 60}, {220, 90, 120}};

// The top vertices get v0 and sit at y + height, so texture row v0 shows at the top of the quad.
ksQuad quadFor(float x, float y, float width, float height, float u0, float v0, float u1, float v1)
{
    const ksColor4B white{255, 255, 255, 255};
    ksQuad quad;
    quad.tl = {{x, y + height, 0}, white, {u0, v0}};
    quad.bl = {{x, y, 0}, white, {u0, v1}};
    quad.tr = {{x + width, y + height, 0}, white, {u1, v0}};
    quad.br = {{x + width, y, 0}, white, {u1, v1}};
    return quad;
}

} // namespace

DemoTextureLayer* DemoTextureLayer::create(float width, float height)
{
    auto* layer = new DemoTextureLayer();
    if (layer->initWithSize(width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool DemoTextureLayer::initWithSize(float width, float height)
{
    if (!KSNode::init())
        return false;
    setContentSize(KSSize(width, height));
    if (KSAtlasNode* tiles = makeTileRow(width)) {
        // The tile row sits at 68% of the height: 0.68 * 640 = 435.2.
        tiles->setPosition(KSPoint(0, height * 0.68f));
        addChild(tiles);
    }
    // The text is centred with its texture's content size; if rendering fails, the layer has no
    // text.
    if (KSAtlasNode* text = makeTextNode("守护帕维尔！塔防之战")) {
        const KSSize size = text->getTexture()->getContentSize();
        text->setPosition(KSPoint((width - size.width) * 0.5f, height * 0.45f));
        addChild(text);
    }
    return true;
}

KSTexture2D* DemoTextureLayer::makeTileTexture()
{
    // Round tiles with a dark rim and a soft highlight, drawn pixel by pixel.
    const int side = kCell * kCellsPerSide;
    std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * 4, 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The quadrant picks the colour. For x = 70, y = 10 the index is 0 * 2 + 1 = 1, the
            // second colour.
            const ksColor3B& colour = kTileColours[(y / kCell) * kCellsPerSide + x / kCell];
            // This is the offset from the cell centre, taken at pixel centres: for x % 64 = 0, dx
            // = 0 - 32 + 0.5 = -31.5.
            const float dx = (x % kCell) - kCell / 2 + 0.5f;
            const float dy = (y % kCell) - kCell / 2 + 0.5f;
            const float distance = std::sqrt(dx * dx + dy * dy);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * side + x) * 4];
            // Pixels farther than 30 from the centre keep the vector's zero fill, so they are
            // fully transparent.
            if (distance > kCell / 2 - 2)
                continue;
            // The rim is the band from 25 to 30. The highlight is a circle of radius 9 centred 9
            // up and 9 left of the middle.
            const bool rim = distance > kCell / 2 - 7;
            const bool highlight = std::hypot(dx + 9, dy + 9) < 9;
            const float shade = rim ? 0.35f : highlight ? 1.25f : 1.0f;
            // A shade of 1.25 can overflow: 250 * 1.25 = 312.5, which fmin caps at 255 before the
            // cast.
            p[0] = static_cast<uint8_t>(std::fmin(255.0f, colour.r * shade));
            p[1] = static_cast<uint8_t>(std::fmin(255.0f, colour.g * shade));
            p[2] = static_cast<uint8_t>(std::fmin(255.0f, colour.b * shade));
            p[3] = 255;
        }
    }
    auto* image = new KSImage();
    KSTexture2D* texture = nullptr;
    // Raw RGBA data, 128x128, 8 bits per channel. If init fails the texture stays null; the image
    // is released either way.
    if (image->initWithImageData(pixels.data(), static_cast<long>(pixels.size()), kFmtRawData, side, side, 8))
        texture = KSTextureCache::sharedTextureCache()->addUIImage(image, "demo_tiles");
    image->release();
    return texture;
}

KSAtlasNode* DemoTextureLayer::makeTileRow(float width)
{
    KSTexture2D* texture = makeTileTexture();
    // The count is truncated. At 960 wide, (960 - 16) / 112 = 8.4, which gives 8 tiles. They use 8
    // * 96 + 7 * 16 = 880, leaving a 40-point margin on each side.
    const int count = static_cast<int>((width - kTileGap) / (kTileSize + kTileGap));
    // The atlas capacity equals the tile count, and it is made only when the texture exists.
    KSAtlasNode* row = texture ? KSAtlasNode::create(texture, kCell, kCell, static_cast<uint32_t>(count)) : nullptr;
    if (!row) {
        KSLog("demo: no tile texture");
        return nullptr;
    }
    const float used = count * kTileSize + (count - 1) * kTileGap;
    const float step = 1.0f / kCellsPerSide;
    for (int i = 0; i < count; ++i) {
        // Tiles cycle through the four cells: i = 5 gives cell 1, so u = 0.5 and v = 0, the
        // top-right quarter.
        const int cell = i % (kCellsPerSide * kCellsPerSide);
        const float u = (cell % kCellsPerSide) * step;
        const float v = (cell / kCellsPerSide) * step;
        const ksQuad quad =
            quadFor((width - used) * 0.5f + i * (kTileSize + kTileGap), 0, kTileSize, kTileSize, u, v, u + step, v + step);
        // Quad i fills atlas slot i.
        row->getTextureAtlas()->updateQuad(&quad, static_cast<uint32_t>(i));
    }
    return row;
}

KSAtlasNode* DemoTextureLayer::makeTextNode(const char* text)
{
    _ccFontDefinition definition;
    definition.m_fontName = "Arial";
    definition.m_fontSize = 56;
    definition.m_fontFillColor = ksColor3B{255, 250, 225};
    definition.m_shadow.m_shadowEnabled = true;
    definition.m_shadow.m_shadowOffset = KSSize(4, -4);
    definition.m_stroke.m_strokeEnabled = true;
    definition.m_stroke.m_strokeColor = ksColor3B{70, 40, 20};
    definition.m_stroke.m_strokeSize = 3;
    auto* texture = new KSTexture2D();
    // On failure the fresh texture is released, not autoreleased, and null is returned.
    if (!texture->initWithString(text, definition)) {
        texture->release();
        KSLog("demo: text could not be drawn");
        return nullptr;
    }
    texture->autorelease();
    const KSSize size = texture->getContentSizeInPixels();
    // The atlas item is the whole text texture in pixels, with capacity for one quad.
    KSAtlasNode* node = KSAtlasNode::create(texture, static_cast<uint32_t>(size.width),
                                            static_cast<uint32_t>(size.height), 1);
    if (!node)
        return nullptr;
    // The quad covers the full texture, 0..1 in both directions, with its origin at the node's
    // origin.
    const ksQuad quad = quadFor(0, 0, size.width, size.height, 0, 0, 1, 1);
    node->getTextureAtlas()->updateQuad(&quad, 0);
    return node;
}
