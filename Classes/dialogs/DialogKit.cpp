/*
 * Layout and touch helpers for dialogs that take positions in design units and multiply them by
 * the adapter's art factor at each call. The result is that one set of coordinates serves every
 * screen size. place, touchInBox and the digit cell size all scale this way. touchOn instead works
 * in real node space through the bounding box. releaseSheet derives the texture name from the
 * plist name.
 */
#include "dialogs/DialogKit.h"

#include "CPlatfromSizeAdapter.h"

#include "nodes/KSLabelAtlas.h"
#include "nodes/KSMenuItemSprite.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTextureCache.h"

#include <cstdio>
#include <string>

using namespace kestrel;

namespace DialogKit {

float artFactor()
{
    return CPlatfromSizeAdapter::sharedAdapter()->artFactor();
}

KSSprite* place(KSNode* parent, const char* frame, float x, float y, int z, int tag)
{
    // A missing frame returns null with nothing added. A missing parent returns the sprite
    // unpositioned and unattached. With factor 2, the point (412, 509) lands at (824, 1018).
    KSSprite* sprite = KSSprite::createWithSpriteFrameName(frame);
    if (!sprite || !parent)
        return sprite;
    const float f = artFactor();
    sprite->setPosition(KSPoint(x * f, y * f));
    parent->addChild(sprite, z, tag);
    return sprite;
}

KSLabelAtlas* digits(const char* templateText, const char* text)
{
    const float f = artFactor();
    // The 18 by 30 cell size scales with the art factor, so factor 1.5 gives 27 by 45 cells.
    KSLabelAtlas* label = KSLabelAtlas::create(templateText, kDigitFont, static_cast<uint32_t>(18 * f),
                                               static_cast<uint32_t>(30 * f), '.');
    if (label)
        label->setString(text);
    return label;
}

void setNumber(KSLabelAtlas* label, const char* format, int value)
{
    if (!label)
        return;
    // snprintf truncates to fit the 32 bytes, which is ample for one formatted int.
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    label->setString(text);
}

KSSprite* captioned(const char* base, const char* caption)
{
    KSSprite* button = KSSprite::createWithSpriteFrameName(base);
    if (!button)
        return nullptr;
    if (KSSprite* text = KSSprite::createWithSpriteFrameName(caption)) {
        const KSSize size = button->getContentSize();
        // The caption is positioned in the button's own content space. A missing caption leaves a
        // plain button.
        text->setPosition(KSPoint(size.width / 2, size.height / 2));
        button->addChild(text);
    }
    return button;
}

KSMenuItemSprite* pictureButton(const char* frame, int tag, KSObject* target, void (KSObject::*selector)(KSObject*),
                                float scale)
{
    KSSprite* normal = KSSprite::createWithSpriteFrameName(frame);
    // Two sprites are made from the same frame so the normal and selected images are separate
    // nodes.
    KSSprite* selected = KSSprite::createWithSpriteFrameName(frame);
    if (!normal || !selected)
        return nullptr;
    KSMenuItemSprite* item = KSMenuItemSprite::create(normal, selected, nullptr, target, selector, scale);
    if (item)
        item->setTag(tag);
    return item;
}

bool touchInBox(KSNode* node, KSTouch* touch, KSPoint origin, float width, float height)
{
    if (!node || !touch)
        return false;
    const float f = artFactor();
    const KSPoint at = node->convertTouchToNodeSpace(touch);
    // The edges count as inside. For example, origin (10, 20), width 100 and factor 2 accept x
    // from 20 to 220.
    return at.x >= origin.x * f && at.x <= (origin.x + width) * f && at.y >= origin.y * f &&
           at.y <= (origin.y + height) * f;
}

bool touchOn(KSNode* node, KSTouch* touch)
{
    if (!node || !touch || !node->getParent())
        return false;
    // The bounding box is expressed in the parent's space, so the touch is converted there. A node
    // without a parent answers false.
    return node->boundingBox().containsPoint(node->getParent()->convertTouchToNodeSpace(touch));
}

void releaseSheet(const char* plist)
{
    // Removes the last six characters, the ".plist" suffix, so "ui/dlg.plist" becomes
    // "ui/dlg.pvr.ksz". Shorter names are ignored.
    std::string texture(plist);
    if (texture.size() < 6)
        return;
    texture = texture.substr(0, texture.size() - 6) + ".pvr.ksz";
    KSTextureCache* textures = KSTextureCache::sharedTextureCache();
    // An uncached texture means the sheet is not loaded, and its frames are left alone.
    if (!textures->textureForKey(texture.c_str()))
        return;
    KSSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(plist);
    textures->removeTextureForKey(texture.c_str());
}

} // namespace DialogKit
