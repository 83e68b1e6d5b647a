/*
 * Makes the shop's figure buttons from cached sprite frames and keeps a state number beside each
 * picture. show swaps frame and state together. When the new frame name is missing from the cache,
 * it keeps the old frame but still takes the new state.
 */
#include "shop/FigureSprite.h"

#include "sprites/KSSpriteFrameCache.h"

using namespace kestrel;

FigureSprite* FigureSprite::createWithFrameName(const char* frame, int state)
{
    KSSpriteFrame* picture = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
    if (!picture)
        return nullptr;
    auto* sprite = new FigureSprite();
    if (!sprite->initWithSpriteFrame(picture)) {
        delete sprite;
        return nullptr;
    }
    sprite->state = state;
    sprite->autorelease();
    return sprite;
}

bool FigureSprite::initWithSpriteFrame(KSSpriteFrame* frame)
{
    return KSSprite::initWithSpriteFrame(frame);
}

void FigureSprite::show(const char* frame, int newState)
{
    if (KSSpriteFrame* picture = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame))
        setDisplayFrame(picture);
    state = newState;
}
