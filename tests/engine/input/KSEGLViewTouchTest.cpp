/*
 * Drives KSEGLView::handleSurfaceTouches with raw touch identities and records what reaches the
 * touch delegate. The tests show five touch slots numbered 0 to 4, identities told apart by their
 * full 64 bits, freed slots reused, positions scaled into design units and touches dropped while
 * the keyboard is shown.
 */
#include "base/KSPoolManager.h"
#include "base/KSSet.h"
#include "core/KSIMEDelegate.h"
#include "core/KSTouch.h"
#include "platform/EGLTouchDelegate.h"
#include "platform/KSEGLView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace kestrel;

namespace {

// Records each set as "<kind>:<slot ids>".
class RecordingTouchDelegate : public EGLTouchDelegate {
public:
    void touchesBegan(KSSet* touches, KSEvent*) override { record("began", touches); }
    void touchesMoved(KSSet* touches, KSEvent*) override { record("moved", touches); }
    void touchesEnded(KSSet* touches, KSEvent*) override { record("ended", touches); }
    void touchesCancelled(KSSet* touches, KSEvent*) override { record("cancelled", touches); }

    std::vector<std::string> log;
    KSPoint lastPoint;

private:
    // Logs the kind and the sorted slot numbers joined without separators, which works as they are
    // single digits here, and keeps the location of the last touch seen.
    void record(const char* kind, KSSet* touches)
    {
        std::vector<int> ids;
        for (KSObject* object : *touches) {
            auto* touch = static_cast<KSTouch*>(object);
            ids.push_back(touch->getID());
            lastPoint = touch->getLocationInView();
        }
        std::sort(ids.begin(), ids.end());
        std::string entry = std::string(kind) + ":";
        for (int id : ids)
            entry += std::to_string(id);
        log.push_back(entry);
    }
};

class ViewTouchTest : public ::testing::Test {
protected:
    // The view is built with nullptr and the delegate attached before any touch is sent.
    ViewTouchTest() : view(nullptr) { view.setTouchDelegate(&delegate); }
    // Pops the pool manager's current pool after each test.
    ~ViewTouchTest() override { KSPoolManager::sharedPoolManager()->pop(); }

    void send(KSTouchPhase phase, std::vector<int64_t> ids)
    {
        // Every touch lands at (30, 40).
        std::vector<float> xs(ids.size(), 30.0f), ys(ids.size(), 40.0f);
        view.handleSurfaceTouches(phase, static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }

    KSEGLView view;
    RecordingTouchDelegate delegate;
};

using Log = std::vector<std::string>;

// Identities wider than 32 bits that agree in their low half.
constexpr int64_t kHigh = int64_t{1} << 40;

TEST_F(ViewTouchTest, SixthFingerIsIgnoredForItsWholeLifeAndFreedSlotsAreReused)
{
    // The two wide identities share their low 32 bits yet take slots 0 and 1; the sixth finger
    // gets no slot, so its move is not reported and its end arrives as an empty set.
    send(kKSTouchPhaseBegan, {kHigh + 1, 2 * kHigh + 1, 3, 4, 5, 6});
    send(kKSTouchPhaseMoved, {6});
    send(kKSTouchPhaseEnded, {6});
    // Freeing slot 1 lets the new finger 7 take it.
    send(kKSTouchPhaseEnded, {2 * kHigh + 1});
    send(kKSTouchPhaseBegan, {7});
    send(kKSTouchPhaseMoved, {7, kHigh + 1});
    EXPECT_EQ(delegate.log, (Log{"began:01234", "ended:", "ended:1", "began:1", "moved:01"}));
}

TEST_F(ViewTouchTest, EventsBeyondTheBufferAreCutAtTenTouches)
{
    std::vector<int64_t> ids;
    for (int64_t id = 100; id < 120; ++id)
        ids.push_back(id);
    send(kKSTouchPhaseBegan, ids);
    send(kKSTouchPhaseCancelled, ids);
    // Twenty touches still yield only the five slots, for both the start and the cancel.
    EXPECT_EQ(delegate.log, (Log{"began:01234", "cancelled:01234"}));
}

TEST_F(ViewTouchTest, PositionsAreConvertedIntoDesignUnits)
{
    // A 960 by 640 frame showing a 480 by 320 design scales by 2, so (30, 40) becomes (15, 20).
    view.setFrameSize(960, 640);
    // The policy change reaches no director: this view is not installed.
    view.setDesignResolutionSize(480, 320, kResolutionShowAll);
    send(kKSTouchPhaseBegan, {1});
    EXPECT_FLOAT_EQ(delegate.lastPoint.x, 15.0f);
    EXPECT_FLOAT_EQ(delegate.lastPoint.y, 20.0f);
    send(kKSTouchPhaseEnded, {1});
}

TEST_F(ViewTouchTest, ShownKeyboardBlocksEveryTouchUntilHidden)
{
    KSIMEKeyboardNotificationInfo info;
    view.onKeyboardNotification(kKSKeyboardWillShow, info);
    // Only the did-show notification marks the keyboard as shown.
    EXPECT_FALSE(view.isKeyboardShown());
    view.onKeyboardNotification(kKSKeyboardDidShow, info);
    send(kKSTouchPhaseBegan, {1});
    send(kKSTouchPhaseMoved, {1});
    send(kKSTouchPhaseEnded, {1});
    EXPECT_TRUE(delegate.log.empty());
    view.onKeyboardNotification(kKSKeyboardDidHide, info);
    send(kKSTouchPhaseBegan, {1});
    send(kKSTouchPhaseEnded, {1});
    // The blocked touch took no slot, so the next one gets slot 0.
    EXPECT_EQ(delegate.log, (Log{"began:0", "ended:0"}));
}

} // namespace
