/*
 * Slide from the top: the incoming scene starts one window height, less half a point, above the
 * screen and both scenes move down by that amount, the outgoing one drawn over it.
 */
#include "nodes/KSTransitionSlideInT.h"

#include "actions/KSMoveBy.h"
#include "core/KSDirector.h"

namespace kestrel {

KSTransitionSlideInT* KSTransitionSlideInT::create(float duration, KSScene* scene)
{
    auto* transition = new KSTransitionSlideInT();
    if (transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

void KSTransitionSlideInT::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

void KSTransitionSlideInT::initScenes()
{
    const KSSize& size = KSDirector::sharedDirector()->getWinSize();
    // With a 320-high window it starts at y = 319.5 and the move of -319.5 brings it to 0.
    m_pInScene->setPosition(KSPoint(0.0f, size.height - kSlideShortfall));
}

KSActionInterval* KSTransitionSlideInT::action()
{
    const KSSize& size = KSDirector::sharedDirector()->getWinSize();
    return KSMoveBy::create(m_fDuration, KSPoint(0.0f, -(size.height - kSlideShortfall)));
}

} // namespace kestrel
