/*
 * Runs a flip-X instant action on a sprite: one step applies the flag and finishes. The test also
 * checks that the reverse clears the flag, that a copy keeps the tag and has no target, and that a
 * non-sprite target is tolerated.
 */
#include "../platform/HeadlessGLFixture.h"

#include "actions/KSFlipX.h"
#include "nodes/KSNode.h"
#include "sprites/KSSprite.h"

using namespace kestrel;

using FlipXAction = HeadlessGLFixture;

TEST_F(FlipXAction, FlipsSpritesReversesAndCopies)
{
    KSSprite* sprite = KSSprite::create();
    ASSERT_NE(sprite, nullptr);

    KSFlipX* flip = KSFlipX::create(true);
    flip->setTag(7);
    flip->startWithTarget(sprite);
    flip->step(0.0f);
    EXPECT_TRUE(flip->isDone());
    EXPECT_TRUE(sprite->isFlipX());

    KSFiniteTimeAction* back = flip->reverse();
    back->startWithTarget(sprite);
    // The step's dt does not matter for an instant action; one step applies it.
    back->step(1.0f);
    EXPECT_FALSE(sprite->isFlipX());

    auto* copy = static_cast<KSFlipX*>(flip->copy()->autorelease());
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_EQ(copy->getTarget(), nullptr);
    copy->startWithTarget(sprite);
    copy->step(0.0f);
    EXPECT_TRUE(sprite->isFlipX());

    // Not a sprite: nothing happens.
    KSNode* node = KSNode::create();
    // A plain node has no flip flag, so this step must simply return without effect.
    copy->startWithTarget(node);
    copy->step(0.0f);
}
