/*
 * Slide from the bottom: the incoming scene starts one window height, less half a point, below the
 * screen and both scenes move up by that amount, the incoming one drawn on top.
 */
#include "nodes/KSTransitionSlideInB.h"

#include "actions/KSMoveBy.h"
#include "core/KSDirector.h"

namespace kestrel {

KSTransitionSlideInB* KSTransitionSlideInB::create(float duration, KSScene* scene)
{
    auto* transition = new KSTransitionSlideInB();
    if (transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

void KSTransitionSlideInB::sceneOrder()
{
    m_bIsInSceneOnTop = true;
}

void KSTransitionSlideInB::initScenes()
{
    const KSSize& size = KSDirector::sharedDirector()->getWinSize();
    // With a 320-high window it starts at y = -319.5 and the move of 319.5 brings it to 0.
    m_pInScene->setPosition(KSPoint(0.0f, -(size.height - kSlideShortfall)));
}

KSActionInterval* KSTransitionSlideInB::action()
{
    const KSSize& size = KSDirector::sharedDirector()->getWinSize();
    return KSMoveBy::create(m_fDuration, KSPoint(0.0f, size.height - kSlideShortfall));
}

} // namespace kestrel
