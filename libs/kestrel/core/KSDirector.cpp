/*
 * Implements the process-wide director. sharedDirector makes it lazily under a recursive hand-over
 * lock, and it owns the schedulers, action manager, dispatchers, scene stack and view. Each frame,
 * drawScene computes the delta time and steps the main scheduler, then steps the second scheduler
 * under the lock; other threads feed that scheduler through handOver. It then swaps in any pending
 * scene, visits the running scene and the notification node, and may draw statistics labels.
 * runWithScene and replaceScene only record the next scene, and setNextScene applies it on the
 * following frame. end only sets a flag: the subclass main loop then calls purgeDirector, and the
 * destructor clears the shared pointer under the same lock, so handOver finds null rather than a
 * dying director.
 */
#include "core/KSDirector.h"

#include "base/KSArray.h"
#include "base/KSMacros.h"
#include "base/KSNotificationCenter.h"
#include "base/KSPoolManager.h"
#include "core/KSAccelerometer.h"
#include "core/KSActionManager.h"
#include "core/KSConfiguration.h"
#include "core/KSDirectorView.h"
#include "core/KSDisplayLinkDirector.h"
#include "core/KSFrameDriver.h"
#include "core/KSKeypadDispatcher.h"
#include "core/KSMainThread.h"
#include "core/KSScheduler.h"
#include "core/KSTouchDispatcher.h"
#include "core/ksFPSImages.h"
#include "math/mxGLMatrix.h"
#include "math/mxMat4.h"
#include "math/mxVec3.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSLabelBMFont.h"
#include "nodes/KSScene.h"
#include "nodes/KSTransitionScene.h"
#include "platform/KSImage.h"
#include "platform/KSLog.h"
#include "sprites/KSAnimationCache.h"
#include "sprites/KSSpriteFrameCache.h"
#include "support/KSFileUtils.h"
#include "support/KSUserDefault.h"
#include "textures/KSShaderCache.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTextureCache.h"
#include "textures/ksGLStateCache.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <typeinfo>

namespace kestrel {

// Only showStats resets this counter, so while statistics are off nothing in this file clears it.
uint32_t g_uNumberOfDraws = 0;

namespace {
// Set and cleared under the hand-over lock, so a hand-over never reaches a
// director being destroyed.
std::atomic<KSDirector*> s_sharedDirector{nullptr};
// Guards creating and clearing s_sharedDirector and every use of m_pSecondScheduler:
// sharedDirector, handOver, drawScene and the destructor all take it.
std::recursive_mutex s_handOverMutex;
// Atomic so one thread can set the driver while another reads it in startAnimation. The pointer is
// stored as given and never deleted here.
std::atomic<KSFrameDriver*> s_frameDriver{nullptr};
} // namespace

// Double-checked creation: the lock-free load serves the usual case, and the second check under
// the lock keeps two racing first callers from each making a director.
KSDirector* KSDirector::sharedDirector()
{
    if (KSDirector* director = s_sharedDirector.load())
        return director;
    std::lock_guard<std::recursive_mutex> lock(s_handOverMutex);
    if (!s_sharedDirector.load()) {
        // Published before init: what init makes may ask for the director.
        KSDirector* director = new KSDisplayLinkDirector();
        s_sharedDirector = director;
        director->init();
    }
    // Reloaded rather than returning a local, so a thread that lost the race returns the director
    // the winner published.
    return s_sharedDirector.load();
}

bool KSDirector::exists()
{
    return s_sharedDirector.load() != nullptr;
}

// The lock spans both the null check and the scheduling call, so the destructor cannot detach the
// second scheduler between them.
bool KSDirector::handOver(KSObject* target, SEL_SCHEDULE selector, float delaySeconds)
{
    std::lock_guard<std::recursive_mutex> lock(s_handOverMutex);
    KSDirector* director = s_sharedDirector.load();
    // No second scheduler: the director is being destroyed.
    if (!director || !director->m_pSecondScheduler)
        return false;
    director->m_pSecondScheduler->scheduleSelector(selector, target, 0.0f, 0, delaySeconds, false);
    return true;
}

// Each lock must be matched by one unlockSecondScheduler on the same thread, since the recursive
// mutex counts how often its owner locked it.
void KSDirector::lockSecondScheduler()
{
    s_handOverMutex.lock();
}

void KSDirector::unlockSecondScheduler()
{
    s_handOverMutex.unlock();
}

// Static and separate from any director, so a driver set before the first sharedDirector call, or
// kept across a purge, still receives the next startAnimation's interval.
void KSDirector::setFrameDriver(KSFrameDriver* driver)
{
    s_frameDriver.store(driver);
}

KSFrameDriver* KSDirector::getFrameDriver()
{
    return s_frameDriver.load();
}

KSDirector::KSDirector() = default;

// Hashed once and cached in a function-local static. Because typeid names KSDirector itself, a
// subclass that does not override this gets the same id.
int32_t KSDirector::getClassTypeInfo()
{
    static const int32_t id = ksHashTypeName(typeid(KSDirector).name());
    return id;
}

void KSDirector::setDefaultValues()
{
    // Defaults of the configuration keys "kestrel.fps" (60),
    // "kestrel.display_fps" (false) and "kestrel.gl.projection" ("3d").
    m_dAnimationInterval = m_dOldAnimationInterval = 1.0 / 60;
    m_bDisplayStats = false;
    m_eProjection = kKSDirectorProjection3D;
}

// Builds the two schedulers, registers the action manager for per-frame updates on the main
// scheduler at system priority, creates the dispatchers and pushes an autorelease pool that the
// destructor pops.
bool KSDirector::init()
{
    KSMainThread::setCurrent();
    setDefaultValues();
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pNotificationNode = nullptr;
    // runWithScene appends to this stack, and replaceScene overwrites its last entry; the stack's
    // reference keeps the next scene alive until setNextScene retains it.
    m_pobScenesStack = new KSArray(10);
    m_uTotalFrames = m_uDrawnFrames = m_uFrames = 0;
    m_fAccumDt = 0.0f;
    m_fFrameRate = 0.0f;
    m_sLastUpdate = KSTimeVal();
    m_bPaused = false;
    m_bPurgeDirectorInNextLoop = false;
    m_obWinSizeInPoints = KSSizeZero;
    m_pobOpenGLView = nullptr;
    m_fContentScaleFactor = 1.0f;

    m_pScheduler = new KSScheduler();
    m_pScheduler->setSchedulerType(kKSSchedulerMain);
    m_pSecondScheduler = new KSScheduler();
    m_pSecondScheduler->setSchedulerType(kKSSchedulerSecond);

    m_pActionManager = new KSActionManager();
    // The action manager is stepped by the main scheduler, so while paused (no scheduler update)
    // actions freeze too.
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kKSPrioritySystem, false);

    m_pTouchDispatcher = new KSTouchDispatcher();
    m_pTouchDispatcher->init();
    m_pKeypadDispatcher = new KSKeypadDispatcher();
    m_pAccelerometer = new KSAccelerometer();

    KSPoolManager::sharedPoolManager()->push();
    return true;
}

KSDirector::~KSDirector()
{
    KSScheduler* secondScheduler = nullptr;
    {
        // Hand-overs from here on are dropped; those waiting go with the scheduler.
        std::lock_guard<std::recursive_mutex> lock(s_handOverMutex);
        secondScheduler = m_pSecondScheduler;
        m_pSecondScheduler = nullptr;
    }
    // Released outside the lock, so freeing the scheduler and the targets it still holds does not
    // block threads calling handOver, which now get false.
    KS_SAFE_RELEASE(secondScheduler);
    releaseStatsLabels();
    KS_SAFE_RELEASE(m_pRunningScene);
    KS_SAFE_RELEASE(m_pNotificationNode);
    KS_SAFE_RELEASE(m_pobScenesStack);
    KS_SAFE_RELEASE(m_pScheduler);
    KS_SAFE_RELEASE(m_pActionManager);
    KS_SAFE_RELEASE(m_pTouchDispatcher);
    KS_SAFE_RELEASE(m_pKeypadDispatcher);
    delete m_pAccelerometer;
    delete m_pobOpenGLView;

    // Pops the pool pushed in init, then discards the pool manager itself.
    KSPoolManager::sharedPoolManager()->pop();
    KSPoolManager::purgePoolManager();
    // The compare-exchange clears the shared pointer only if it still names this director. It runs
    // under the lock so handOver never reads a pointer to an object being destroyed.
    std::lock_guard<std::recursive_mutex> lock(s_handOverMutex);
    KSDirector* self = this;
    s_sharedDirector.compare_exchange_strong(self, nullptr);
}

// Only swaps the reference. Updates registered on the old scheduler, such as the action manager's
// from init, are not moved to the new one.
void KSDirector::setScheduler(KSScheduler* scheduler)
{
    if (scheduler == m_pScheduler)
        return;
    KS_SAFE_RETAIN(scheduler);
    KS_SAFE_RELEASE(m_pScheduler);
    m_pScheduler = scheduler;
}

void KSDirector::setActionManager(KSActionManager* manager)
{
    if (manager == m_pActionManager)
        return;
    KS_SAFE_RETAIN(manager);
    KS_SAFE_RELEASE(m_pActionManager);
    m_pActionManager = manager;
}

// The scene is appended to the stack and becomes the next scene. With no running scene yet,
// cleanup is not requested. startAnimation lets frames run again.
void KSDirector::runWithScene(KSScene* scene)
{
    if (!KS_CHECK(scene != nullptr, "runWithScene: scene is null"))
        return;
    m_bSendCleanupToScene = false;
    m_pobScenesStack->addObject(scene);
    m_pNextScene = scene;
    startAnimation();
}

// Replaces the top of the stack instead of pushing, so the depth is unchanged. Example: stack [A]
// with A running; replaceScene(B) gives stack [B]. On the next frame A gets onExit and cleanup,
// and B gets onEnter.
void KSDirector::replaceScene(KSScene* scene)
{
    if (!KS_CHECK(scene != nullptr, "replaceScene: scene is null"))
        return;
    if (m_pobScenesStack->count() == 0) {
        // Nothing to replace yet: start with this scene instead.
        KSLog("replaceScene before runWithScene: running the scene");
        runWithScene(scene);
        return;
    }
    m_bSendCleanupToScene = true;
    m_pobScenesStack->replaceObjectAtIndex(m_pobScenesStack->count() - 1, scene);
    m_pNextScene = scene;
}

// Retains before releasing, so passing the node already set does not free it.
void KSDirector::setNotificationNode(KSNode* node)
{
    KS_SAFE_RETAIN(node);
    KS_SAFE_RELEASE(m_pNotificationNode);
    m_pNotificationNode = node;
}

void KSDirector::calculateDeltaTime()
{
    KSTimeVal now;
    KSTime::getTimeOfDay(&now);
    if (m_bNextDeltaTimeZero) {
        m_fDeltaTime = 0.0f;
        m_bNextDeltaTimeZero = false;
    } else {
        m_fDeltaTime = static_cast<float>(KSTime::secondsBetween(m_sLastUpdate, now));
        if (m_fDeltaTime < 0.0f)
            m_fDeltaTime = 0.0f;  // the clock went backwards
    }
    m_sLastUpdate = now;
}

void KSDirector::drawScene()
{
    // Whichever thread made the director, the one running its frames is the main one.
    KSMainThread::setCurrent();
    calculateDeltaTime();

    if (!m_bPaused) {
        // The main scheduler steps first, then the second one under the hand-over lock, so no
        // thread schedules into it mid-update. Both are skipped while paused, so handed-over work
        // waits for resume.
        m_pScheduler->update(m_fDeltaTime);
        std::lock_guard<std::recursive_mutex> lock(s_handOverMutex);
        m_pSecondScheduler->update(m_fDeltaTime);
    }

    // A frame with drawing skipped neither clears nor swaps the buffers.
    if (m_pobOpenGLView && !m_bDrawingSkipped)
        m_pobOpenGLView->clearBuffers();

    // The switch comes after the schedulers run, so updates of the outgoing scene still get this
    // frame.
    if (m_pNextScene)
        setNextScene();

    // A skipped frame counts in m_uTotalFrames only. It also skips showStats, so g_uNumberOfDraws
    // is not reset.
    if (m_bDrawingSkipped) {
        ++m_uTotalFrames;
        return;
    }

    // The push and pop bracket the visits, so transforms left by the scene or the labels do not
    // carry into the next frame's modelview.
    mxGLPushMatrix();
    if (m_pRunningScene)
        m_pRunningScene->visit();
    if (m_pNotificationNode)
        m_pNotificationNode->visit();

    if (m_bDisplayStats)
        showStats();
    mxGLPopMatrix();

    ++m_uTotalFrames;
    ++m_uDrawnFrames;

    if (m_pobOpenGLView)
        m_pobOpenGLView->swapBuffers();

    // m_sLastUpdate was set when this frame started, so this measures the frame's update and draw
    // time. The label shows it at its next half-second refresh.
    if (m_bDisplayStats) {
        KSTimeVal now;
        KSTime::getTimeOfDay(&now);
        m_fSecondsPerFrame = static_cast<float>(KSTime::secondsBetween(m_sLastUpdate, now));
    }
}

// Transition scenes send these calls themselves. The outgoing scene's exit is skipped when the
// next scene is a transition, and the incoming scene's enter is skipped when the outgoing one was.
// Example: A to transition T, then T to B. A gets no onExit here and T gets onEnter; later T gets
// onExit and B gets no onEnter here.
void KSDirector::setNextScene()
{
    const bool runningIsTransition = dynamic_cast<KSTransitionScene*>(m_pRunningScene) != nullptr;
    const bool nextIsTransition = dynamic_cast<KSTransitionScene*>(m_pNextScene) != nullptr;

    // A transition sends these notifications itself.
    if (!nextIsTransition && m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        if (m_bSendCleanupToScene)
            m_pRunningScene->cleanup();
    }
    KS_SAFE_RELEASE(m_pRunningScene);
    m_pRunningScene = m_pNextScene;
    // The running scene holds its own reference on top of the stack's, so it survives replaceScene
    // overwriting its stack entry.
    m_pNextScene->retain();
    m_pNextScene = nullptr;

    if (!runningIsTransition && m_pRunningScene) {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
}

// The labels are built once, lazily; m_bStatsLabelsTried stops a failed build from being retried
// every frame. Text refreshes after more than 0.5 s: for example, 31 frames over 0.51 s shows
// 60.8.
void KSDirector::showStats()
{
    if (!m_bStatsLabelsTried && !m_pFPSLabel)
        createStatsLabel();
    // Frames keep being counted without labels, so getFrameRate stays current even when the labels
    // could not be built.
    const bool haveLabels = m_pFPSLabel && m_pSPFLabel && m_pDrawsLabel;
    ++m_uFrames;
    m_fAccumDt += m_fDeltaTime;
    if (m_fAccumDt > 0.5f) {
        // Wide enough for any float or count these formats can produce.
        char text[64];
        if (haveLabels) {
            std::snprintf(text, sizeof(text), "%.3f", m_fSecondsPerFrame);
            m_pSPFLabel->setString(text);
        }
        m_fFrameRate = static_cast<float>(m_uFrames) / m_fAccumDt;
        m_uFrames = 0;
        m_fAccumDt = 0.0f;
        if (haveLabels) {
            std::snprintf(text, sizeof(text), "%.1f", m_fFrameRate);
            m_pFPSLabel->setString(text);
            std::snprintf(text, sizeof(text), "%4u", g_uNumberOfDraws);
            m_pDrawsLabel->setString(text);
        }
    }
    if (haveLabels) {
        m_pDrawsLabel->visit();
        m_pFPSLabel->visit();
        m_pSPFLabel->visit();
    }
    // Cleared after every frame that shows statistics, so the draws label reports one frame's
    // count, not a half-second total.
    g_uNumberOfDraws = 0;
}

// Each label is released and nulled, so createStatsLabel and showStats can test them for null.
void KSDirector::releaseStatsLabels()
{
    KS_SAFE_RELEASE_NULL(m_pFPSLabel);
    KS_SAFE_RELEASE_NULL(m_pSPFLabel);
    KS_SAFE_RELEASE_NULL(m_pDrawsLabel);
}

// Marks the attempt first, so showStats never retries after a failure. updateWinSizeFromView and
// setContentScaleFactor call this directly to rebuild existing labels, dropping the cached texture
// so it is made again from the embedded image.
void KSDirector::createStatsLabel()
{
    m_bStatsLabelsTried = true;
    if (m_pFPSLabel && m_pSPFLabel) {
        releaseStatsLabels();
        KSTextureCache::sharedTextureCache()->removeTextureForKey("ks_fps_images");
        KSFileUtils::sharedFileUtils()->purgeCachedEntries();
    }

    // RGBA4444 is the default only while the texture is built; every exit path below restores the
    // saved format.
    const KSTexture2DPixelFormat savedFormat = KSTexture2D::defaultAlphaPixelFormat();
    KSTexture2D::setDefaultAlphaPixelFormat(kKSTexture2DPixelFormat_RGBA4444);
    auto* image = new KSImage();
    KSTexture2D* texture = nullptr;
    if (image->initWithImageData(ks_fps_images_png, static_cast<long>(ks_fps_images_len)))
        texture = KSTextureCache::sharedTextureCache()->addUIImage(image, "ks_fps_images");
    image->release();
    if (!texture) {
        KSTexture2D::setDefaultAlphaPixelFormat(savedFormat);
        return;
    }

    // The label scale follows the design height relative to 320: a height of 640 gives factor 2,
    // and with no view the factor is 1.
    const float factor = (m_pobOpenGLView ? m_pobOpenGLView->getDesignResolutionSize().height : 320.0f) / 320.0f;
    auto makeLabel = [&](const char* text) {
        auto* label = new KSLabelAtlas();
        label->setIgnoreContentScaleFactor(true);
        if (!label->initWithString(text, texture, 12, 32, '.')) {
            label->release();
            return static_cast<KSLabelAtlas*>(nullptr);
        }
        label->setScale(factor);
        return label;
    };
    m_pFPSLabel = makeLabel("00.0");
    m_pSPFLabel = makeLabel("0.000");
    m_pDrawsLabel = makeLabel("000");
    KSTexture2D::setDefaultAlphaPixelFormat(savedFormat);
    // All-or-nothing: if any label failed, all three are dropped, so haveLabels in showStats stays
    // false.
    if (!m_pFPSLabel || !m_pSPFLabel || !m_pDrawsLabel) {
        releaseStatsLabels();
        return;
    }

    // Stacked upward from the visible origin: FPS at the origin, seconds per frame 17·factor above
    // it, draws 34·factor above it. With factor 2 the draws label sits 68 points up.
    const KSPoint origin = getVisibleOrigin();
    m_pDrawsLabel->setPosition(KSPoint(origin.x, origin.y + 34.0f * factor));
    m_pSPFLabel->setPosition(KSPoint(origin.x, origin.y + 17.0f * factor));
    m_pFPSLabel->setPosition(origin);
}

// Repeated calls are ignored, so the saved interval is always the one from before pausing.
void KSDirector::pause()
{
    if (m_bPaused)
        return;
    m_dOldAnimationInterval = m_dAnimationInterval;
    // Keep drawing, four frames a second, while no scheduler runs.
    setAnimationInterval(1.0 / 4);
    m_bPaused = true;
}

// Restarting the last-update time here means the first delta after resume counts from this call,
// not from before the pause.
void KSDirector::resume()
{
    if (!m_bPaused)
        return;
    setAnimationInterval(m_dOldAnimationInterval);
    KSTime::getTimeOfDay(&m_sLastUpdate);
    m_bPaused = false;
    m_fDeltaTime = 0.0f;
}

// Deferred, so teardown happens at the start of a later main-loop pass instead of in the middle of
// the frame that called end.
void KSDirector::end()
{
    m_bPurgeDirectorInNextLoop = true;
}

// Unschedules everything and drops touch delegates first, so nothing calls into the scene while it
// exits. It then exits, cleans up and releases the running scene, stops the animation, purges the
// caches, ends and deletes the view, and finally releases the director.
void KSDirector::purgeDirector()
{
    m_pScheduler->unscheduleAll();
    m_pTouchDispatcher->removeAllDelegates();

    if (m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
        m_pRunningScene->release();
    }
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pobScenesStack->removeAllObjects();

    stopAnimation();

    releaseStatsLabels();
    KSLabelBMFont::purgeCachedData();
    ksDrawFree();
    KSAnimationCache::purgeSharedAnimationCache();
    KSSpriteFrameCache::purgeSharedSpriteFrameCache();
    KSTextureCache::purgeSharedTextureCache();
    KSShaderCache::purgeSharedShaderCache();
    KSFileUtils::purgeFileUtils();
    KSConfiguration::purgeConfiguration();
    KSUserDefault::purgeSharedUserDefault();
    KSNotificationCenter::purgeNotificationCenter();
    // After the caches, whose programs and textures report to it.
    ksGLInvalidateStateCache();

    if (m_pobOpenGLView) {
        m_pobOpenGLView->end();
        delete m_pobOpenGLView;
        m_pobOpenGLView = nullptr;
    }

    // The director's own reference goes last. If it was the final one the destructor runs, so no
    // member may be touched after this.
    release();
}

// Takes ownership and deletes the previous view. A non-null view sets the window size from its
// design resolution, reapplies the GL defaults and projection, and receives the touch dispatcher.
// A null view keeps the old window size.
void KSDirector::setOpenGLView(KSDirectorView* view)
{
    if (view == m_pobOpenGLView)
        return;
    if (view)
        KSConfiguration::sharedConfiguration()->gatherGPUInfo();
    delete m_pobOpenGLView;
    m_pobOpenGLView = view;
    if (m_pobOpenGLView) {
        m_obWinSizeInPoints = m_pobOpenGLView->getDesignResolutionSize();
        setGLDefaultValues();
        m_pobOpenGLView->setTouchDelegate(m_pTouchDispatcher);
        m_pTouchDispatcher->setDispatchEvents(true);
    }
}

// Existing statistics labels are rebuilt because their scale depends on the design height.
void KSDirector::updateWinSizeFromView()
{
    if (!m_pobOpenGLView)
        return;
    m_obWinSizeInPoints = m_pobOpenGLView->getDesignResolutionSize();
    if (m_pFPSLabel)
        createStatsLabel();
    setGLDefaultValues();
}

void KSDirector::setTouchDispatcher(KSTouchDispatcher* dispatcher)
{
    if (dispatcher == m_pTouchDispatcher)
        return;
    KS_SAFE_RETAIN(dispatcher);
    KS_SAFE_RELEASE(m_pTouchDispatcher);
    m_pTouchDispatcher = dispatcher;
}

void KSDirector::setKeypadDispatcher(KSKeypadDispatcher* dispatcher)
{
    KS_SAFE_RETAIN(dispatcher);
    KS_SAFE_RELEASE(m_pKeypadDispatcher);
    m_pKeypadDispatcher = dispatcher;
}

// The same-pointer check keeps the accelerometer being installed from being deleted.
void KSDirector::setAccelerometer(KSAccelerometer* accelerometer)
{
    if (accelerometer == m_pAccelerometer)
        return;
    delete m_pAccelerometer;
    m_pAccelerometer = accelerometer;
}

// Reapplies the stored projection kind, so a new view or size keeps the 2-D or 3-D choice.
void KSDirector::setGLDefaultValues()
{
    if (m_pobOpenGLView)
        m_pobOpenGLView->applyGLDefaults();
    setProjection(m_eProjection);
}

// The viewport is set first, and a window without area leaves both matrices as identity. In 2-D
// the view is orthographic over 0..width and 0..height. In 3-D the eye sits zEye above the window
// centre, with the far plane at 2·zEye; a height of 640 gives zEye ≈ 553.3. Unknown kinds are
// still stored and passed to the view.
void KSDirector::setProjection(int projection)
{
    const KSSize size = m_obWinSizeInPoints;
    setViewport();
    // A window without area has no meaningful projection yet.
    const bool hasArea = size.width > 0.0f && size.height > 0.0f;
    switch (projection) {
    case kKSDirectorProjection2D: {
        mxGLMatrixMode(MX_GL_PROJECTION);
        mxGLLoadIdentity();
        if (hasArea) {
            mxMat4 ortho;
            mxMat4OrthographicProjection(&ortho, 0, size.width, 0, size.height, -1024, 1024);
            mxGLMultMatrix(&ortho);
        }
        mxGLMatrixMode(MX_GL_MODELVIEW);
        mxGLLoadIdentity();
        break;
    }
    case kKSDirectorProjection3D: {
        mxGLMatrixMode(MX_GL_PROJECTION);
        mxGLLoadIdentity();
        mxMat4 perspective;
        mxMat4 lookAt;
        const float zEye = size.height / 1.1566f;
        if (hasArea) {
            mxMat4PerspectiveProjection(&perspective, 60, size.width / size.height, 0.1f, zEye * 2);
            mxGLMultMatrix(&perspective);
        }
        mxGLMatrixMode(MX_GL_MODELVIEW);
        mxGLLoadIdentity();
        if (hasArea) {
            mxVec3 eye, centre, up;
            mxVec3Fill(&eye, size.width / 2, size.height / 2, zEye);
            mxVec3Fill(&centre, size.width / 2, size.height / 2, 0.0f);
            mxVec3Fill(&up, 0.0f, 1.0f, 0.0f);
            mxMat4LookAt(&lookAt, &eye, &centre, &up);
            mxGLMultMatrix(&lookAt);
        }
        break;
    }
    case kKSDirectorProjectionCustom:
        // No projection delegate exists in this system.
        break;
    default:
        KSLog("setProjection: unknown projection %d", projection);
        break;
    }
    m_eProjection = projection;
    if (m_pobOpenGLView)
        m_pobOpenGLView->applyProjection(projection, m_obWinSizeInPoints);
}

// Multiplies projection by modelview and inverts the result, then maps the point to normalized
// coordinates with y flipped and unprojects it. Example: in a 960×640 window, (480, 0) maps to
// clip (0, 1), the top edge. With a singular matrix or an empty window the point comes back
// unchanged.
KSPoint KSDirector::convertToGL(const KSPoint& point)
{
    mxMat4 projection, modelview, transform, inverse;
    mxGLGetMatrix(MX_GL_PROJECTION, &projection);
    mxGLGetMatrix(MX_GL_MODELVIEW, &modelview);
    mxMat4Multiply(&transform, &projection, &modelview);
    if (!mxMat4Inverse(&inverse, &transform) || m_obWinSizeInPoints.width <= 0.0f ||
        m_obWinSizeInPoints.height <= 0.0f)
        return point;  // no usable projection: leave the point as it is
    const float z = transform.mat[14] / transform.mat[15];
    mxVec3 clip, result;
    mxVec3Fill(&clip, 2.0f * point.x / m_obWinSizeInPoints.width - 1.0f,
               1.0f - 2.0f * point.y / m_obWinSizeInPoints.height, z);
    mxVec3TransformCoord(&result, &clip, &inverse);
    return KSPoint(result.x, result.y);
}

void KSDirector::setViewport()
{
    if (m_pobOpenGLView)
        m_pobOpenGLView->setViewPortInPoints(0, 0, m_obWinSizeInPoints.width,
                                             m_obWinSizeInPoints.height);
}

// Example: 480×320 points at scale factor 2 gives 960×640 pixels.
KSSize KSDirector::getWinSizeInPixels() const
{
    return KSSize(m_obWinSizeInPoints.width * m_fContentScaleFactor,
                  m_obWinSizeInPoints.height * m_fContentScaleFactor);
}

KSPoint KSDirector::getVisibleOrigin() const
{
    return m_pobOpenGLView ? m_pobOpenGLView->getVisibleOrigin() : KSPoint();
}

// Rebuilds the statistics labels only when they exist.
void KSDirector::setContentScaleFactor(float scaleFactor)
{
    if (scaleFactor == m_fContentScaleFactor)
        return;
    m_fContentScaleFactor = scaleFactor;
    if (m_pFPSLabel)
        createStatsLabel();
}

} // namespace kestrel
