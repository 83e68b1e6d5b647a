/*
 * Builds an autoreleased HelpSprite from a cached sprite frame, returning null when the frame is
 * not cached or initialisation fails.
 */
#include "menu/HelpSprite.h"

#include "sprites/KSSpriteFrameCache.h"

using namespace kestrel;

HelpSprite* HelpSprite::createWithSpriteFrameName(const char* frame)
{
    KSSpriteFrame* picture = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
    if (!picture)
        return nullptr;
    auto* sprite = new HelpSprite();
    if (!sprite->initWithSpriteFrame(picture)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}
