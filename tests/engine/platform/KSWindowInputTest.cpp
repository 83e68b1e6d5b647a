/*
 * Drives KSWindowInput with mouse, finger, key and window events on a headless GL director and
 * checks what reaches a layer that is both touch and keypad delegate, and what happens to the
 * director and the application. The fixture runs an empty scene, registers InputLayer as a
 * swallowing targeted touch delegate with priority 0 and as a keypad delegate, and draws one
 * frame. Each expected y is flipped from window to GL coordinates, and every pair sums to 640:
 * window y 40 becomes 600 and 10 becomes 630.
 */
#include "HeadlessGLFixture.h"

#include "core/KSDisplayLinkDirector.h"
#include "core/KSKeypadDelegate.h"
#include "core/KSKeypadDispatcher.h"
#include "core/KSTouch.h"
#include "core/KSTouchDelegateProtocol.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSScene.h"
#include "platform/KSApplication.h"
#include "platform/KSLifecycleDelegate.h"
#include "platform/KSWindowInput.h"

#include <string>
#include <vector>

using namespace kestrel;

namespace {

// Writes each touch and key callback as one line of text, so a test compares the whole sequence at
// once.
class InputLayer : public KSObject, public KSTouchDelegate, public KSKeypadDelegate {
public:
    bool ksTouchBegan(KSTouch* touch, KSEvent*) override { return record("began", touch); }
    void ksTouchMoved(KSTouch* touch, KSEvent*) override { record("moved", touch); }
    void ksTouchEnded(KSTouch* touch, KSEvent*) override { record("ended", touch); }
    void keyBackClicked() override { log.push_back("back"); }
    void keyMenuClicked() override { log.push_back("menu"); }

    std::vector<std::string> log;

private:
    // Rounds the location to whole pixels by adding 0.5 before truncating, which is exact for the
    // non-negative coordinates used here. Returning true claims the touch, so its moves and end
    // come back to this delegate.
    bool record(const char* kind, KSTouch* touch)
    {
        const KSPoint location = touch->getLocation();
        log.push_back(std::string(kind) + " " + std::to_string(static_cast<int>(location.x + 0.5f)) + "," +
                      std::to_string(static_cast<int>(location.y + 0.5f)));
        return true;
    }
};

// Counts applicationDidBecomeActive calls. The lifecycle test makes no registration beyond
// constructing it, yet expects a FocusGained event to reach it.
class ActivityCounter : public KSApplication {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationDidBecomeActive() override { ++activations; }
    int activations = 0;
};

class WindowInputTest : public HeadlessGLFixture {
protected:
    void SetUp() override
    {
        HeadlessGLFixture::SetUp();
        director->setProjection(kKSDirectorProjection2D);
        director->runWithScene(KSScene::create());
        layer = new InputLayer();
        director->getTouchDispatcher()->addTargetedDelegate(layer, 0, true);
        director->getKeypadDispatcher()->addDelegate(layer);
        frames(1);
    }
    void TearDown() override
    {
        // The base fixture is torn down first and the test's own reference to the layer is
        // released afterwards. WindowEventsDriveTheLifeCycle checks that this reference is the
        // only one left once the director has purged itself.
        HeadlessGLFixture::TearDown();
        layer->release();
    }

    KSLifecycleDelegate lifecycle;
    // input keeps a reference to lifecycle, so lifecycle must be declared first and therefore
    // built first.
    KSWindowInput input{lifecycle};
    InputLayer* layer = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(WindowInputTest, LeftButtonIsOneFingerInGLCoordinates)
{
    // Moves without a pressed button produce nothing, and a second down or up is ignored. The
    // mouse thus acts as one finger from the first down to the first up: the down at (101, 41) and
    // the move at (140, 80) leave no trace.
    input.mouseMoved(5, 5);
    input.mouseButtonDown(100, 40);
    input.mouseButtonDown(101, 41);
    input.mouseMoved(120, 60);
    input.mouseButtonUp(130, 70);
    input.mouseButtonUp(130, 70);
    input.mouseMoved(140, 80);
    EXPECT_EQ(layer->log, (Log{"began 100,600", "moved 120,580", "ended 130,570"}));
}

TEST_F(WindowInputTest, FingersAreTouchesOfTheirOwn)
{
    // A finger id above 32 bits must stay apart from id 7. Each finger gets its own began and
    // ended, and they may end in any order.
    input.fingerDown(int64_t{1} << 40, 10, 10);
    input.fingerDown(7, 20, 20);
    input.fingerUp(7, 20, 20);
    input.fingerUp(int64_t{1} << 40, 10, 10);
    EXPECT_EQ(layer->log, (Log{"began 10,630", "began 20,620", "ended 20,620", "ended 10,630"}));
}

TEST_F(WindowInputTest, BackAndMenuKeysReachTheKeypadDelegates)
{
    input.keyPressed(kKSKeyBack);
    input.keyPressed(kKSKeyMenu);
    EXPECT_EQ(layer->log, (Log{"back", "menu"}));
}

TEST_F(WindowInputTest, WindowEventsDriveTheLifeCycle)
{
    ActivityCounter app;
    auto* displayLink = static_cast<KSDisplayLinkDirector*>(director);

    // Losing focus pauses the director. Regaining focus resumes it and calls
    // applicationDidBecomeActive once.
    input.windowEvent(kKSWindowFocusLost);
    EXPECT_TRUE(director->isPaused());
    input.windowEvent(kKSWindowFocusGained);
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ(app.activations, 1);

    // Minimising stops the animation, so three frames draw nothing and the frame count stays the
    // same. After restoring, each frame adds one to the count again.
    input.windowEvent(kKSWindowMinimized);
    EXPECT_TRUE(displayLink->isAnimationStopped());
    const uint32_t drawn = director->getTotalFrames();
    frames(3);
    EXPECT_EQ(director->getTotalFrames(), drawn);
    input.windowEvent(kKSWindowRestored);
    frames(3);
    EXPECT_EQ(director->getTotalFrames(), drawn + 3);

    // Closing takes effect on the next mainLoop call. There the director purges itself and lets go
    // of every delegate it held.
    input.windowEvent(kKSWindowClosed);
    director->mainLoop();
    // The director purged itself; a new one would be made on demand.
    director = nullptr;
    EXPECT_EQ(layer->retainCount(), 1u) << "the purge dropped every delegate";
}

} // namespace
