/*
 * Turns one overlay element into nodes placed in window points: build dispatches on the element's
 * kind to fill, picture, tiled or text, then tags the node and, when asked, wraps it with a
 * two-ring shadow in a holder. Textures come from the cache through texture, which treats an empty
 * path or a zero-sized texture as nothing; forget drops a cached texture so the next texture call
 * reads the file again. A picture or tiling that cannot load falls back to a fill in the element's
 * colour. Built reports the node, a plain picture's sprite and the box actually covered.
 */
#include "platform/OverlayScreenArt.h"

#include "nodes/KSLabelTTF.h"
#include "nodes/KSLayerColor.h"
#include "sprites/KSSprite.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTextureCache.h"

#include <algorithm>

using namespace kestrel;

namespace {

// The pictures are drawn for phone screens at two pixels a point.
constexpr float kArtPixelsPerPoint = 2.0f;
// The reach is in art pixels and becomes window points through scale / kArtPixelsPerPoint: at
// scale 2 it is 3 points.
constexpr float kShadowReach = 3.0f;
constexpr uint8_t kShadowAlpha = 60;

} // namespace

KSTexture2D* OverlayScreenArt::texture(const std::string& path)
{
    if (path.empty())
        return nullptr;
    KSTexture2D* texture = KSTextureCache::sharedTextureCache()->addImage(path.c_str());
    // A texture with no pixels counts as not loaded, so callers never size by zero.
    if (!texture || texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0)
        return nullptr;
    return texture;
}

void OverlayScreenArt::forget(const std::string& path)
{
    if (!path.empty())
        KSTextureCache::sharedTextureCache()->removeTextureForKey(path.c_str());
}

OverlayScreenArt::Built OverlayScreenArt::build(const OverlayElement& element, const KSRect& rect, float scale)
{
    Built built;
    // drawn starts as the given box; only a shape-keeping picture narrows it, and the shadow
    // follows drawn.
    built.drawn = rect;
    switch (element.kind) {
    case OverlayElement::kFill:
        built.node = fill(element, rect);
        break;
    case OverlayElement::kImage:
        built = picture(element, rect);
        break;
    case OverlayElement::kTiled:
        built.node = tiled(element, rect, scale);
        break;
    case OverlayElement::kText:
        built.node = text(element, rect, scale);
        break;
    }
    // The tag goes on the element's node first so an element without a shadow keeps it.
    if (built.node && element.tag)
        built.node->setTag(element.tag);
    if (!built.node || !element.shadow)
        return built;
    // The shadow sits under the element inside one holder node.
    KSNode* holder = KSNode::create();
    const float reach = kShadowReach * scale / kArtPixelsPerPoint;
    // The outer ring is added first so the inner one draws over it, making the shadow darker close
    // to the element; at scale 2 the rings reach 3 and 1.5 points beyond drawn.
    for (int ring = 2; ring >= 1; --ring) {
        const float out = reach * static_cast<float>(ring) / 2;
        const KSRect& box = built.drawn;
        if (KSLayerColor* shade = KSLayerColor::create(ksColor4B{0, 0, 0, kShadowAlpha}, box.size.width + 2 * out,
                                                       box.size.height + 2 * out)) {
            shade->setPosition(KSPoint(box.origin.x - out, box.origin.y - out));
            holder->addChild(shade);
        }
    }
    holder->addChild(built.node);
    // With a shadow the tag moves to the holder and the inner node is left untagged, so only one
    // node carries it.
    if (element.tag) {
        built.node->setTag(0);
        holder->setTag(element.tag);
    }
    built.node = holder;
    return built;
}

KSNode* OverlayScreenArt::fill(const OverlayElement& element, const KSRect& rect)
{
    KSLayerColor* layer =
        KSLayerColor::create(ksColor4B{element.r, element.g, element.b, element.a}, rect.size.width, rect.size.height);
    if (layer)
        layer->setPosition(rect.origin);
    return layer;
}

OverlayScreenArt::Built OverlayScreenArt::picture(const OverlayElement& element, const KSRect& rect)
{
    Built built;
    built.drawn = rect;
    KSTexture2D* image = texture(element.image);
    if (!image) {
        // An image that does not load is drawn as a fill in the element's colour, with no sprite
        // for a held look.
        built.node = fill(element, rect);
        return built;
    }
    KSSprite* sprite = KSSprite::createWithTexture(image);
    // A failed sprite leaves node null, so nothing is drawn for the element.
    if (!sprite)
        return built;
    // A cut with an area draws only that part of the texture; natural is read after the cut is
    // set.
    if (element.cutWidth > 0 && element.cutHeight > 0)
        sprite->setTextureRect(KSRect(element.cutX, element.cutY, element.cutWidth, element.cutHeight));
    const KSSize natural = sprite->getContentSize();
    sprite->setAnchorPoint(KSPoint(0.5f, 0.5f));
    sprite->setPosition(KSPoint(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2));
    if (natural.width > 0 && natural.height > 0) {
        const float across = rect.size.width / natural.width;
        const float down = rect.size.height / natural.height;
        const float fit = std::min(across, down);
        // Example: a 200 by 100 box and a 50 by 50 picture stretch by 4 and 2, or keeping shape
        // scale by 2 both ways and cover 100 by 100 starting 50 points in from the box's left.
        sprite->setScaleX(element.keepShape ? fit : across);
        sprite->setScaleY(element.keepShape ? fit : down);
        if (element.keepShape) {
            const KSSize size(natural.width * fit, natural.height * fit);
            built.drawn = KSRect(rect.origin.x + (rect.size.width - size.width) / 2,
                                 rect.origin.y + (rect.size.height - size.height) / 2, size.width, size.height);
        }
    }
    built.node = sprite;
    built.sprite = sprite;
    return built;
}

KSNode* OverlayScreenArt::tiled(const OverlayElement& element, const KSRect& rect, float scale)
{
    KSTexture2D* image = texture(element.image);
    if (!image)
        return fill(element, rect);
    const KSSize natural = image->getContentSize();
    // Example at scale 1: a picture 64 wide makes tiles 32 wide, so a 100 wide row has tiles at 0,
    // 32, 64 and 96, the last 4 wide with a texture rect 8 wide.
    const float factor = scale / kArtPixelsPerPoint;
    const float tileWidth = natural.width * factor;
    const float tileHeight = natural.height * factor;
    // Tiles under one point fall back to a fill instead of a sprite for every sliver.
    if (tileWidth < 1 || tileHeight < 1)
        return fill(element, rect);
    KSNode* holder = KSNode::create();
    holder->setPosition(rect.origin);
    // Rows from the top, as the phone repeats a pattern; the last row and column are cut.
    for (float top = 0; top < rect.size.height; top += tileHeight) {
        const float rowHeight = std::min(tileHeight, rect.size.height - top);
        for (float left = 0; left < rect.size.width; left += tileWidth) {
            const float columnWidth = std::min(tileWidth, rect.size.width - left);
            KSSprite* tile = KSSprite::createWithTexture(image);
            if (!tile)
                continue;
            tile->setTextureRect(KSRect(0, 0, columnWidth / factor, rowHeight / factor));
            // Each tile hangs from its top left corner at height - top, so rows fill down from the
            // rect's top and the cut row lands at the bottom.
            tile->setAnchorPoint(KSPoint(0, 1));
            tile->setScale(factor);
            tile->setPosition(KSPoint(left, rect.size.height - top));
            holder->addChild(tile);
        }
    }
    return holder;
}

KSNode* OverlayScreenArt::text(const OverlayElement& element, const KSRect& rect, float scale)
{
    // Empty text draws nothing and returns null.
    if (element.text.empty())
        return nullptr;
    // Any alignment other than kLeft centres the text.
    const KSTextAlignment across = element.align == OverlayElement::kLeft ? kKSTextAlignmentLeft : kKSTextAlignmentCenter;
    const KSVerticalTextAlignment down =
        element.topAligned ? kKSVerticalTextAlignmentTop : kKSVerticalTextAlignmentCenter;
    KSLabelTTF* label =
        KSLabelTTF::create(element.text.c_str(), element.font.c_str(), element.fontSize * scale, rect.size, across, down);
    if (!label)
        return nullptr;
    label->setColor(ksColor3B{element.r, element.g, element.b});
    // Anchored at its lower left on rect.origin, the label's box covers the rect exactly.
    label->setAnchorPoint(KSPoint(0, 0));
    label->setPosition(rect.origin);
    return label;
}
