/*
 * Builds pooled effect sprites from a battle frame and hands them back to the pool. onAnimationEnd
 * and recycle both hide the sprite and set isFree, but only onAnimationEnd also restores full
 * opacity and stops actions.
 */
#include "battle/AnimeSprite.h"

#include "battle/BattleArt.h"

using namespace kestrel;

AnimeSprite* AnimeSprite::createWithFrameName(const char* frameName, int kind)
{
    KSSpriteFrame* frame = BattleArt::frame(frameName);
    if (!frame)
        return nullptr;
    auto* sprite = new AnimeSprite();
    if (!sprite->initWithSpriteFrame(frame)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    sprite->effectKind = kind;
    return sprite;
}

void AnimeSprite::onAnimationEnd()
{
    setVisible(false);
    setOpacity(255);
    stopAllActions();
    isFree = true;
}

void AnimeSprite::recycle()
{
    pauseSchedulerAndActions();
    setVisible(false);
    isFree = true;
}
