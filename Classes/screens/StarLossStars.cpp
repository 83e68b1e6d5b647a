/*
 * Plays the star-loss picture: it grows from twice its size and fades in over 0.2 s, with five
 * empty slots and the stars still held laid on it. After a 1 s delay, the lost star flips and
 * swells while it moves to the design centre, then calls the target and hides.
 */
#include "screens/StarLossStars.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "save/UsersData.h"

#include "actions/KSDelayTime.h"
#include "actions/KSFadeTo.h"
#include "actions/KSFlipX.h"
#include "actions/KSHide.h"
#include "actions/KSMoveTo.h"
#include "actions/KSScaleTo.h"
#include "actions/KSSequence.h"
#include "actions/KSSpawn.h"
#include "sprites/KSSprite.h"

using namespace kestrel;

bool StarLossStars::show(KSSprite* picture, KSObject* target, SEL_CallFunc done)
{
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const KSSize design = adapter->designSize;
    const float f = adapter->artFactor();
    picture->setOpacity(0);
    picture->setScale(2.0f);
    picture->runAction(KSSpawn::create(KSScaleTo::create(0.2f, 1.0f), KSFadeTo::create(0.2f, 255), nullptr));

    // The caller has already spent the star.
    int stars = DataModel::getModel()->usersData->getLifeStars();
    // Clamped to 0..4 so the lost star always has a slot: with 3 stars left, slots 0 to 2 hold
    // stars and the lost one sits in slot 3.
    stars = stars < 0 ? 0 : (stars > kSlots - 1 ? kSlots - 1 : stars);
    // Positions are truncated to whole units; with f 1, slot 3 lies at 387 + 3 * 81 = 630.
    const float firstX = static_cast<float>(static_cast<int>(kFirstSlotX * f));
    const float y = static_cast<float>(static_cast<int>(kSlotY * f));
    auto slotX = [&](int i) { return firstX + i * kSlotStep * f; };
    for (int i = 0; i < kSlots; ++i) {
        if (KSSprite* back = KSSprite::createWithSpriteFrameName("loading_star_back.png")) {
            back->setPosition(KSPoint(slotX(i), y));
            picture->addChild(back);
        }
        if (i >= stars)
            continue;
        if (KSSprite* star = KSSprite::createWithSpriteFrameName("loading_star.png")) {
            star->setScale(0.5f);
            star->setPosition(KSPoint(slotX(i), y));
            picture->addChild(star);
        }
    }
    KSSprite* lost = KSSprite::createWithSpriteFrameName("loading_star.png");
    // Only the lost star is required; missing slot or held-star sprites are skipped.
    if (!lost)
        return false;
    lost->setScale(0.5f);
    lost->setPosition(KSPoint(slotX(stars), y));
    picture->addChild(lost);
    // For 0.1 s the star is flipped and squashed to 0.15 by 1.5, then unflipped and grown to 11.5
    // over 0.5 s, all inside the 0.6 s move.
    KSFiniteTimeAction* flip = KSSequence::create(
        KSSpawn::create(KSFlipX::create(true), KSScaleTo::create(0.1f, 0.15f, 1.5f), nullptr),
        KSSpawn::create(KSFlipX::create(false), KSScaleTo::create(0.5f, 11.5f), nullptr), nullptr);
    KSFiniteTimeAction* fly =
        KSSpawn::create(KSMoveTo::create(0.6f, KSPoint(design.width / 2, design.height / 2)), flip, nullptr);
    lost->runAction(KSSequence::create(KSDelayTime::create(1.0f), fly, KSCallFunc::create(target, done),
                                       KSHide::create(), nullptr));
    return true;
}
