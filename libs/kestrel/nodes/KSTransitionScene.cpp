/*
 * Runs the hand-over between two retained scenes. initWithDuration takes the incoming scene and
 * the running one (or a new empty scene), draw visits both in the order sceneOrder chose, and
 * onEnter and onExit pass the enter and exit notifications on while touch dispatch is off.
 * Subclasses call finish when their animation ends; it resets both scenes and schedules an update
 * that calls setNewScene a frame later. cleanup takes both scenes down when the hand-over never
 * happened.
 */
#include "nodes/KSTransitionScene.h"

#include "base/KSMacros.h"
#include "core/KSCamera.h"
#include "core/KSDirector.h"
#include "core/KSTouchDispatcher.h"

namespace kestrel {

KSTransitionScene::KSTransitionScene() = default;

KSTransitionScene::~KSTransitionScene()
{
    KS_SAFE_RELEASE(m_pInScene);
    KS_SAFE_RELEASE(m_pOutScene);
}

bool KSTransitionScene::initWithDuration(float duration, KSScene* scene)
{
    if (!KSScene::init())
        return false;
    KSDirector* director = KSDirector::sharedDirector();
    if (!KS_CHECK(scene != nullptr, "transition: incoming scene is null"))
        return false;
    if (!KS_CHECK(scene != director->getRunningScene(), "transition: incoming scene is already running"))
        return false;

    m_fDuration = duration;
    m_pInScene = scene;
    m_pInScene->retain();
    // With no running scene an empty one is made, so both pointers are non-null after a successful
    // init; the destructor releases both retains.
    m_pOutScene = director->getRunningScene();
    if (!m_pOutScene)
        m_pOutScene = KSScene::create();
    m_pOutScene->retain();
    // Called after construction, so a subclass override chooses the drawing order.
    sceneOrder();
    return true;
}

void KSTransitionScene::sceneOrder()
{
    m_bIsInSceneOnTop = true;
}

void KSTransitionScene::draw()
{
    // The transition's own content is drawn first, the two scenes over it.
    KSScene::draw();
    if (!m_pInScene || !m_pOutScene)
        return;
    if (m_bIsInSceneOnTop) {
        m_pOutScene->visit();
        m_pInScene->visit();
    } else {
        m_pInScene->visit();
        m_pOutScene->visit();
    }
}

void KSTransitionScene::onEnter()
{
    KSScene::onEnter();
    // Touches begun while both scenes move are dropped, not delayed.
    KSDirector::sharedDirector()->getTouchDispatcher()->setDispatchEvents(false);
    // The outgoing scene only hears that its exit begins, and the incoming scene enters, while the
    // transition itself is the director's scene.
    if (m_pOutScene)
        m_pOutScene->onExitTransitionDidStart();
    if (m_pInScene)
        m_pInScene->onEnter();
}

void KSTransitionScene::onExit()
{
    KSScene::onExit();
    KSDirector::sharedDirector()->getTouchDispatcher()->setDispatchEvents(true);
    if (m_pOutScene)
        m_pOutScene->onExit();
    if (m_pInScene)
        m_pInScene->onEnterTransitionDidFinish();
}

void KSTransitionScene::cleanup()
{
    KSScene::cleanup();
    if (!m_bHandedOver) {
        // Torn down mid-slide (the director ends, or another scene replaces
        // the transition): both scenes go with it, and their pending moves
        // would otherwise keep them, and the transition, alive.
        if (m_pOutScene)
            m_pOutScene->cleanup();
        if (m_pInScene)
            m_pInScene->cleanup();
        return;
    }
    // After the hand-over the outgoing scene is cleaned up only if the director asked for cleanup
    // when the replacement was made.
    if (m_bIsSendCleanupToScene && m_pOutScene)
        m_pOutScene->cleanup();
}

void KSTransitionScene::finish()
{
    if (!m_pInScene || !m_pOutScene)
        return;
    m_pInScene->setVisible(true);
    m_pInScene->setPosition(KSPoint(0.0f, 0.0f));
    m_pInScene->setScale(1.0f);
    m_pInScene->setRotation(0.0f);
    m_pInScene->getCamera()->restore();

    m_pOutScene->setVisible(false);
    m_pOutScene->setPosition(KSPoint(0.0f, 0.0f));
    m_pOutScene->setScale(1.0f);
    m_pOutScene->setRotation(0.0f);
    m_pOutScene->getCamera()->restore();

    // A per-frame update rather than a timer: the battle's pause of all
    // timers must not hold the transition (and touch dispatch) forever.
    m_bHandOverPending = true;
    // The frame number lets update skip the rest of this frame.
    m_uFinishFrame = KSDirector::sharedDirector()->getTotalFrames();
    scheduleUpdate();
}

void KSTransitionScene::update(float dt)
{
    KSScene::update(dt);
    if (!m_bHandOverPending)
        return;
    // Still the frame finish ran in: for example, finish in frame 120 leaves the hand-over to the
    // update of frame 121.
    if (KSDirector::sharedDirector()->getTotalFrames() == m_uFinishFrame)
        return;
    setNewScene();
}

void KSTransitionScene::setNewScene()
{
    // Flags are set before replaceScene so any cleanup of this transition from here on takes the
    // handed-over branch.
    m_bHandOverPending = false;
    m_bHandedOver = true;
    unscheduleUpdate();
    KSDirector* director = KSDirector::sharedDirector();
    // Read before replacing, since cleanup consults it afterwards.
    m_bIsSendCleanupToScene = director->isSendCleanupToScene();
    director->replaceScene(m_pInScene);
    // Gives back the visibility finish took from the outgoing scene.
    m_pOutScene->setVisible(true);
}

} // namespace kestrel
