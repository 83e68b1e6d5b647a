/*
 * Draws the prop counters on the shop's top bar and swaps them when a count crosses a width limit.
 * create picks a one-digit label atlas, a two-digit label atlas or the fixed picture, based on the
 * count. update keeps the node when only the text changes. Otherwise it removes the node, adds the
 * replacement at the same z and returns it, so callers must store the result.
 */
#include "shop/ShopCounter.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "defs/Objects.h"

#include "nodes/KSLabelAtlas.h"
#include "sprites/KSSprite.h"

#include <string>

using namespace kestrel;

namespace {

// Left edges of the labels by shop order.
const float kOneDigitX[] = {280, 389, 498, 607, 716};
// Two-digit labels start slightly further left, by 4 or 2 design units.
const float kTwoDigitX[] = {276, 385, 494, 603, 714};
constexpr float kLabelY = 500;
constexpr float kPictureY = 508;

float artFactor()
{
    return CPlatfromSizeAdapter::sharedAdapter()->artFactor();
}

bool validOrder(int order)
{
    return order >= 0 && order < 5;
}

// A counter label in the font of a definition (-6 one digit, -7 two digits).
KSLabelAtlas* label(int define, const char* fallback, int width, int height, int count)
{
    Objects* font = DataModel::getModel()->getDefine(define);
    // Without the definition, the fallback file and glyph size are used, for example 15 by 20 for
    // one digit.
    const char* file = font ? font->frameFormat.getCString() : fallback;
    const uint32_t w = font ? static_cast<uint32_t>(font->size.width) : static_cast<uint32_t>(width);
    const uint32_t h = font ? static_cast<uint32_t>(font->size.height) : static_cast<uint32_t>(height);
    // The atlas starts at the '.' glyph, and the placeholder text is replaced by the count at
    // once.
    KSLabelAtlas* atlas = KSLabelAtlas::create("00", file, w, h, '.');
    if (atlas) {
        atlas->setString(std::to_string(count).c_str());
        atlas->setAnchorPoint(KSPoint(0, 0));
    }
    return atlas;
}

KSNode* twoDigits(int count)
{
    return label(-7, "Themes/Items/BarCounter01.png", 12, 20, count);
}

KSNode* picture(int order)
{
    KSSprite* sprite = KSSprite::createWithSpriteFrameName("BarCounter03.png");
    if (sprite)
        sprite->setPosition(KSPoint((288 + 109 * order) * artFactor(), kPictureY * artFactor()));
    return sprite;
}

// Puts replacement where counter was; the old node goes.
KSNode* replace(KSNode* counter, KSNode* replacement)
{
    KSNode* parent = counter->getParent();
    const int z = counter->getZOrder();
    // The old node goes even when there is no replacement, so the result can be null.
    counter->removeFromParentAndCleanup(true);
    if (replacement && parent)
        parent->addChild(replacement, z);
    return replacement;
}

} // namespace

KSNode* ShopCounter::create(KSNode* parent, int order, int count, int z)
{
    if (!parent || !validOrder(order))
        return nullptr;
    const float f = artFactor();
    KSNode* node = nullptr;
    if (count >= kPictureCount) {
        node = picture(order);
    } else if (count >= 10) {
        node = twoDigits(count);
        if (node)
            node->setPosition(KSPoint(kTwoDigitX[order] * f, kLabelY * f));
    } else {
        node = label(-6, "Themes/Items/BarCounter02.png", 15, 20, count);
        if (node)
            node->setPosition(KSPoint(kOneDigitX[order] * f, kLabelY * f));
    }
    if (node)
        parent->addChild(node, z);
    return node;
}

KSNode* ShopCounter::update(KSNode* counter, int order, int before, int after)
{
    if (!counter || !validOrder(order))
        return counter;
    if (before <= 9 && after >= 10) {
        const KSPoint at = counter->getPosition();
        KSNode* wider = twoDigits(after);
        if (wider)
            wider->setPosition(KSPoint(at.x - 4 * artFactor(), at.y));
        return replace(counter, wider);
    }
    if (before <= 99 && after >= kPictureCount)
        return replace(counter, picture(order));
    if (before <= 99) {
        if (auto* text = dynamic_cast<KSLabelAtlas*>(counter))
            text->setString(std::to_string(after).c_str());
    }
    return counter;
}
