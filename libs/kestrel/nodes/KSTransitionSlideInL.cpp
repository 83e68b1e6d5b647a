/*
 * Base slide: onEnter places the incoming scene with initScenes, then gives each scene its own
 * eased action(); only the outgoing scene's sequence calls finish, so the hand-over follows the
 * end of that move. Subclasses change the direction through initScenes, action and sceneOrder.
 */
#include "nodes/KSTransitionSlideInL.h"

#include "actions/KSCallFunc.h"
#include "actions/KSEaseOut.h"
#include "actions/KSMoveBy.h"
#include "actions/KSSequence.h"
#include "core/KSDirector.h"

namespace kestrel {

void KSTransitionSlideInL::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

void KSTransitionSlideInL::initScenes()
{
    const KSSize& size = KSDirector::sharedDirector()->getWinSize();
    // A 480-wide window starts it at x = -479.5; the move brings it to 0 and pushes the outgoing
    // scene from 0 to 479.5.
    m_pInScene->setPosition(KSPoint(-(size.width - kSlideShortfall), 0.0f));
}

KSActionInterval* KSTransitionSlideInL::action()
{
    const KSSize& size = KSDirector::sharedDirector()->getWinSize();
    return KSMoveBy::create(m_fDuration, KSPoint(size.width - kSlideShortfall, 0.0f));
}

KSActionInterval* KSTransitionSlideInL::easeActionWithAction(KSActionInterval* action)
{
    return KSEaseOut::create(action, 2.0f);
}

void KSTransitionSlideInL::onEnter()
{
    KSTransitionScene::onEnter();
    initScenes();
    KSActionInterval* inMove = action();
    KSActionInterval* outMove = action();
    m_pInScene->runAction(easeActionWithAction(inMove));
    m_pOutScene->runAction(KSSequence::create(easeActionWithAction(outMove),
                                              KSCallFunc::create(this, callfunc_selector(KSTransitionScene::finish)),
                                              nullptr));
}

} // namespace kestrel
