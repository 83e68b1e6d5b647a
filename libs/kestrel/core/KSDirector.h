#pragma once

#include "base/KSObject.h"
#include "base/KSPoint.h"
#include "base/KSSize.h"
#include "base/TypeInfo.h"
#include "core/KSTime.h"
#include "core/KSTimer.h"

#include <cstdint>

namespace kestrel {

class KSAccelerometer;
class KSActionManager;
class KSArray;
class KSDirectorView;
class KSFrameDriver;
class KSKeypadDispatcher;
class KSLabelAtlas;
class KSNode;
class KSScene;
class KSScheduler;
class KSTouchDispatcher;

// Draw calls of the current frame; drawing code adds to it, the statistics
// display shows it and clears it every frame.
extern uint32_t g_uNumberOfDraws;

// Projection kinds.
enum : int {
    kKSDirectorProjection2D = 0,
    kKSDirectorProjection3D = 1,
    kKSDirectorProjectionCustom = 2,
};

// The process-wide controller of the frame loop: owns the running scene, the
// main and the second scheduler (the hand-over point for other threads), the
// action manager and the view, and computes each frame's delta time.
class KSDirector : public KSObject, public TypeInfo {
public:
    // Made on first use; a fresh one after a purge. The thread that makes it
    // becomes the main thread: other threads hand over through handOver.
    static KSDirector* sharedDirector();
    // True while a director exists (made and not yet destroyed); makes none.
    static bool exists();
    // From any thread: the target's selector runs once on the main thread,
    // on the second scheduler, after delaySeconds of frame time; the
    // scheduler retains the target until then. With no director (the game's
    // end) the hand-over is dropped and false returned: it never makes one.
    static bool handOver(KSObject* target, SEL_SCHEDULE selector, float delaySeconds);

    // Process-wide receiver of the animation interval (the platform's frame
    // loop); not owned. Null: nothing is told.
    static void setFrameDriver(KSFrameDriver* driver);
    static KSFrameDriver* getFrameDriver();

    ~KSDirector() override;

    virtual bool init();
    int32_t getClassTypeInfo() override;

    virtual void setAnimationInterval(double seconds) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual void mainLoop() = 0;

    virtual KSScheduler* getScheduler() { return m_pScheduler; }
    virtual void setScheduler(KSScheduler* scheduler);
    virtual KSActionManager* getActionManager() { return m_pActionManager; }
    virtual void setActionManager(KSActionManager* manager);
    virtual KSTouchDispatcher* getTouchDispatcher() { return m_pTouchDispatcher; }
    virtual void setTouchDispatcher(KSTouchDispatcher* dispatcher);
    virtual KSKeypadDispatcher* getKeypadDispatcher() { return m_pKeypadDispatcher; }
    virtual void setKeypadDispatcher(KSKeypadDispatcher* dispatcher);
    virtual KSAccelerometer* getAccelerometer() { return m_pAccelerometer; }
    // Owned: the previous one is deleted.
    virtual void setAccelerometer(KSAccelerometer* accelerometer);
    virtual float getDeltaTime() { return m_fDeltaTime; }

    // Scenes. The switch happens at the start of the next drawn frame.
    void runWithScene(KSScene* scene);
    void replaceScene(KSScene* scene);
    KSScene* getRunningScene() const { return m_pRunningScene; }
    bool isSendCleanupToScene() const { return m_bSendCleanupToScene; }
    void setNotificationNode(KSNode* node);
    KSNode* getNotificationNode() const { return m_pNotificationNode; }

    // Frame clock.
    void drawScene();
    void pause();
    void resume();
    // Purges the director at the next main-loop pass.
    void end();
    bool isPaused() const { return m_bPaused; }
    double getAnimationInterval() const { return m_dAnimationInterval; }
    // Frames stepped, whether drawn or not.
    uint32_t getTotalFrames() const { return m_uTotalFrames; }
    // Frames whose scene was drawn (not skipped).
    uint32_t getDrawnFrames() const { return m_uDrawnFrames; }
    void setDisplayStats(bool display) { m_bDisplayStats = display; }
    bool isDisplayStats() const { return m_bDisplayStats; }
    float getSecondsPerFrame() const { return m_fSecondsPerFrame; }
    float getFrameRate() const { return m_fFrameRate; }
    // While set, frames run the schedulers and scene changes but draw
    // nothing: a headless run stepping through time nobody looks at.
    void setDrawingSkipped(bool skipped) { m_bDrawingSkipped = skipped; }
    bool isDrawingSkipped() const { return m_bDrawingSkipped; }
    // Makes the next delta time 0 (a stall that should not count).
    void setNextDeltaTimeZero(bool zero) { m_bNextDeltaTimeZero = zero; }

    // View and projection. The view is owned and deleted when replaced.
    void setOpenGLView(KSDirectorView* view);
    KSDirectorView* getOpenGLView() const { return m_pobOpenGLView; }
    void setGLDefaultValues();
    // The view's design resolution changed: it becomes the window size.
    void updateWinSizeFromView();
    void setProjection(int projection);
    int getProjection() const { return m_eProjection; }
    void setViewport();
    const KSSize& getWinSize() const { return m_obWinSizeInPoints; }
    KSSize getWinSizeInPixels() const;
    KSPoint getVisibleOrigin() const;
    // A point in view coordinates (origin top left) to GL coordinates.
    KSPoint convertToGL(const KSPoint& point);
    void setContentScaleFactor(float scaleFactor);
    // (Re)builds the three statistics labels over the embedded digits picture.
    void createStatsLabel();
    float getContentScaleFactor() const { return m_fContentScaleFactor; }

    // The hand-over lock, one for the process: handOver schedules on
    // m_pSecondScheduler under it, and the frame steps the second scheduler
    // under it. Recursive, so a callback run by the second scheduler may hand
    // over again. Main-thread code may lock it to reach m_pSecondScheduler.
    void lockSecondScheduler();
    void unlockSecondScheduler();
    KSScheduler* m_pSecondScheduler = nullptr;

protected:
    KSDirector();

    void setDefaultValues();
    void calculateDeltaTime();
    void setNextScene();
    void showStats();
    void purgeDirector();
    void releaseStatsLabels();

    KSScheduler* m_pScheduler = nullptr;
    KSActionManager* m_pActionManager = nullptr;
    KSTouchDispatcher* m_pTouchDispatcher = nullptr;
    KSKeypadDispatcher* m_pKeypadDispatcher = nullptr;
    KSAccelerometer* m_pAccelerometer = nullptr;
    float m_fDeltaTime = 0.0f;
    bool m_bPurgeDirectorInNextLoop = false;
    KSDirectorView* m_pobOpenGLView = nullptr;
    double m_dAnimationInterval = 1.0 / 60;
    double m_dOldAnimationInterval = 1.0 / 60;
    bool m_bDisplayStats = false;
    bool m_bDrawingSkipped = false;
    float m_fAccumDt = 0.0f;
    float m_fFrameRate = 0.0f;
    KSLabelAtlas* m_pFPSLabel = nullptr;
    KSLabelAtlas* m_pSPFLabel = nullptr;
    KSLabelAtlas* m_pDrawsLabel = nullptr;
    // Made on the first frame that shows statistics: a view without GL never needs them.
    bool m_bStatsLabelsTried = false;
    bool m_bPaused = false;
    uint32_t m_uTotalFrames = 0;
    uint32_t m_uDrawnFrames = 0;
    uint32_t m_uFrames = 0;
    float m_fSecondsPerFrame = 0.0f;
    KSScene* m_pRunningScene = nullptr;
    KSScene* m_pNextScene = nullptr;  // held by the scene stack
    bool m_bSendCleanupToScene = false;
    KSArray* m_pobScenesStack = nullptr;
    KSTimeVal m_sLastUpdate;
    bool m_bNextDeltaTimeZero = false;
    int m_eProjection = kKSDirectorProjection3D;
    KSSize m_obWinSizeInPoints;
    float m_fContentScaleFactor = 1.0f;
    KSNode* m_pNotificationNode = nullptr;
};

} // namespace kestrel
