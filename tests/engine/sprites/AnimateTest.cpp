/*
 * Tests how KSAnimate steps a sprite through the frames of a KSAnimation. It covers which frame
 * shows after each step, whether the sprite's earlier picture comes back when the action stops,
 * long steps, loops, reversing and running inside KSRepeatForever. The fixture cuts four 1 x 1
 * frames side by side out of the sheet texture, plus a 10 x 8 "original" frame that the sprite
 * starts with. shown() tells which of these the sprite displays. Each test calls startWithTarget
 * and then step with elapsed seconds.
 */
#include "SheetPictures.h"

#include "actions/KSRepeatForever.h"
#include "base/KSArray.h"
#include "sprites/KSAnimate.h"
#include "sprites/KSAnimation.h"
#include "sprites/KSAnimationFrame.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrame.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrel;

namespace {

class AnimateTest : public SpriteFixture {
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        KSTexture2D* texture = textureOf(sheet::texture(), "sheet");
        frames = KSArray::create();
        // Frame i covers texture x from i to i + 1, so the texture rect alone tells the frames
        // apart, as the reverse case checks.
        for (int i = 0; i < 4; ++i)
            frames->addObject(KSSpriteFrame::createWithTexture(texture, KSRect(float(i), 0, 1, 1), false, KSPointZero,
                                                               KSSize(1, 1)));
        original = KSSpriteFrame::createWithTexture(texture, KSRect(20, 0, 10, 8), false, KSPointZero, KSSize(10, 8));
        sprite = KSSprite::createWithSpriteFrame(original);
    }

    // Index of the frame the sprite shows, -1 for the original, -2 for none.
    int shown() const
    {
        // The original is tested before the frames, so -1 wins if it ever matched a frame.
        if (sprite->isFrameDisplayed(original))
            return -1;
        for (uint32_t i = 0; i < frames->count(); ++i)
            if (sprite->isFrameDisplayed(static_cast<KSSpriteFrame*>(frames->objectAtIndex(i))))
                return static_cast<int>(i);
        return -2;
    }

    KSArray* frames = nullptr;
    KSSpriteFrame* original = nullptr;
    KSSprite* sprite = nullptr;
};

TEST_F(AnimateTest, FourFramesShowOnTheirStepsAndTheLastStays)
{
    // Four frames of 0.1 s give 0.4 s, played once by default.
    KSAnimation* animation = KSAnimation::createWithSpriteFrames(frames, 0.1f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);
    EXPECT_EQ(animation->getLoops(), 1u);
    KSAnimate* animate = KSAnimate::create(animation);
    animate->startWithTarget(sprite);
    std::vector<int> steps;
    // The loop ends early once the action is done, so steps may hold fewer than five entries.
    for (int i = 0; i < 5 && !animate->isDone(); ++i) {
        animate->step(0.1f);
        steps.push_back(shown());
    }
    // The first step applies progress 0; the fifth reaches the end.
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 3}));
    EXPECT_TRUE(animate->isDone());
    animate->stop();
    EXPECT_EQ(shown(), 3) << "without the restore flag the last frame stays";
}

TEST_F(AnimateTest, RestoreFlagPutsTheEarlierPictureBack)
{
    struct Case {
        bool restore;
        int steps;
        int expected;
    };
    // With restore, the original comes back whether the animation ran to its end in 5 steps or was
    // stopped after 2. Without restore the last frame shown stays: after two steps (progress 0,
    // then 0.1 / 0.4 = 0.25) that is frame 1, and at the end it is frame 3.
    for (const Case& c : {Case{true, 5, -1}, Case{true, 2, -1}, Case{false, 2, 1}, Case{false, 5, 3}}) {
        // Each case starts from the original, because the restore flag can only bring back the
        // picture shown when the action starts.
        sprite->setDisplayFrame(original);
        KSAnimation* animation = KSAnimation::createWithSpriteFrames(frames, 0.1f);
        animation->setRestoreOriginalFrame(c.restore);
        KSAnimate* animate = KSAnimate::create(animation);
        animate->startWithTarget(sprite);
        for (int i = 0; i < c.steps; ++i)
            animate->step(0.1f);
        animate->stop(); // run to the end, or stopped early
        EXPECT_EQ(shown(), c.expected) << c.restore << " " << c.steps;
    }

    // The flag switched on after the start has no saved frame to put back.
    sprite->setDisplayFrame(original);
    KSAnimation* animation = KSAnimation::createWithSpriteFrames(frames, 0.1f);
    KSAnimate* animate = KSAnimate::create(animation);
    animate->startWithTarget(sprite);
    animate->step(0.1f);
    animation->setRestoreOriginalFrame(true);
    animate->stop();
    EXPECT_EQ(shown(), 0);
}

TEST_F(AnimateTest, LongStepsLoopsAndReverse)
{
    KSAnimation* animation = KSAnimation::createWithSpriteFrames(frames, 0.1f);
    KSAnimate* animate = KSAnimate::create(animation);
    animate->startWithTarget(sprite);
    // The zero step applies progress 0, which is frame 0. Then 0.25 s of 0.4 s is progress 0.625:
    // past frame 2's split at 0.5, short of frame 3's at 0.75.
    animate->step(0.0f);
    animate->step(0.25f); // passes the splits of frames 1 and 2
    EXPECT_EQ(shown(), 2);

    // With two loops, an action created afterwards lasts 2 x 0.4 = 0.8 s.
    animation->setLoops(2);
    KSAnimate* twice = KSAnimate::create(animation);
    EXPECT_FLOAT_EQ(twice->getDuration(), 0.8f);
    twice->startWithTarget(sprite);
    twice->step(0.0f);
    // 0.35 s of 0.8 s is progress 0.4375. Within the first loop that is 0.875 of the way, past
    // frame 3's split at 0.75.
    twice->step(0.35f);
    EXPECT_EQ(shown(), 3);
    twice->step(0.1f); // progress 0.5625: the second loop starts again at frame 0
    EXPECT_EQ(shown(), 0);

    // reverse() answers an action that shows the frames from last to first. Step 0 shows frame 3
    // (texture x 3), and the full 0.4 s reaches frame 0 (x 0).
    KSAnimate* backwards = static_cast<KSAnimate*>(KSAnimate::create(KSAnimation::createWithSpriteFrames(frames, 0.1f))->reverse());
    backwards->startWithTarget(sprite);
    backwards->step(0.0f);
    EXPECT_TRUE(sprite->getTextureRect().equals(KSRect(3, 0, 1, 1)));
    backwards->step(0.4f);
    EXPECT_TRUE(sprite->getTextureRect().equals(KSRect(0, 0, 1, 1)));
}

TEST_F(AnimateTest, InsideRepeatForeverNothingIsRestored)
{
    KSAnimation* animation = KSAnimation::createWithSpriteFrames(frames, 0.1f);
    animation->setRestoreOriginalFrame(true);
    // Seven 0.1 s steps run past the inner action's 0.4 s, so the repeat restarts it. After stop
    // the sprite still shows an animation frame, although the animation asks for the original to
    // be restored.
    KSRepeatForever* repeat = KSRepeatForever::create(KSAnimate::create(animation));
    repeat->startWithTarget(sprite);
    for (int i = 0; i < 7; ++i)
        repeat->step(0.1f);
    repeat->stop();
    EXPECT_NE(shown(), -1);
}

} // namespace
