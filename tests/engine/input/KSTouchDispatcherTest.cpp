/*
 * Tests the touch dispatcher with RecordingLayer delegates that log each call as name.call, then
 * compares the log with the expected order. Targeted delegates are asked one touch at a time by
 * priority, and each may claim a touch for its later phases or swallow it from later handlers;
 * standard delegates receive the whole set. The fixture builds a fresh dispatcher and a one-touch
 * set for each test. Several tests change registrations from inside a began callback to check that
 * such changes wait for the event to end.
 */
#include "base/KSPoolManager.h"
#include "base/KSSet.h"
#include "core/KSTargetedTouchHandler.h"
#include "core/KSTouch.h"
#include "core/KSTouchDelegateProtocol.h"
#include "core/KSTouchDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kestrel;

namespace {

// A layer that logs every call as "<name>.<call>".
class RecordingLayer : public KSObject, public KSTouchDelegate {
public:
    // claims is what ksTouchBegan returns, and it decides whether a targeted handler takes the
    // touch.
    RecordingLayer(std::string name, std::vector<std::string>& log, bool claims = false)
        : m_name(std::move(name)), m_log(log), m_claims(claims)
    {
    }

    // Runs inside ksTouchBegan, letting a test change registrations mid-dispatch.
    std::function<void()> onBegan;

    bool ksTouchBegan(KSTouch*, KSEvent*) override
    {
        m_log.push_back(m_name + ".began");
        if (onBegan)
            onBegan();
        return m_claims;
    }
    void ksTouchMoved(KSTouch*, KSEvent*) override { m_log.push_back(m_name + ".moved"); }
    void ksTouchEnded(KSTouch*, KSEvent*) override { m_log.push_back(m_name + ".ended"); }
    void ksTouchCancelled(KSTouch*, KSEvent*) override { m_log.push_back(m_name + ".cancelled"); }
    void ksTouchesBegan(KSSet* touches, KSEvent*) override { logSet("touchesBegan", touches); }
    void ksTouchesMoved(KSSet* touches, KSEvent*) override { logSet("touchesMoved", touches); }
    void ksTouchesEnded(KSSet* touches, KSEvent*) override { logSet("touchesEnded", touches); }

private:
    void logSet(const char* call, KSSet* touches)
    {
        m_log.push_back(m_name + "." + call + "(" + std::to_string(touches->count()) + ")");
    }

    std::string m_name;
    std::vector<std::string>& m_log;
    bool m_claims;
};

class TouchDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dispatcher = new KSTouchDispatcher();
        // An ASSERT in SetUp stops the test if init fails, before any dispatch.
        ASSERT_TRUE(dispatcher->init());
        touch = new KSTouch();
        touch->setTouchInfo(0, 10, 20);
        touches = new KSSet();
        touches->addObject(touch);
    }

    // Drops the test's own references, then drains the pool so that autoreleased handlers are
    // freed too.
    void TearDown() override
    {
        dispatcher->release();
        touches->release();
        touch->release();
        for (RecordingLayer* layer : layers)
            layer->release();
        drainPool();
    }

    // Handlers are autoreleased when made: the frame's drain leaves the
    // dispatcher's references only.
    static void drainPool() { KSPoolManager::sharedPoolManager()->pop(); }

    // Each layer is kept in layers so that TearDown can release it.
    RecordingLayer* layer(const std::string& name, bool claims = false)
    {
        layers.push_back(new RecordingLayer(name, log, claims));
        return layers.back();
    }

    void sendGesture()
    {
        dispatcher->touchesBegan(touches, nullptr);
        dispatcher->touchesMoved(touches, nullptr);
        dispatcher->touchesEnded(touches, nullptr);
    }

    KSTouchDispatcher* dispatcher = nullptr;
    KSTouch* touch = nullptr;
    KSSet* touches = nullptr;
    std::vector<RecordingLayer*> layers;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(TouchDispatcherTest, AsksByPriorityAndNewestFirstAmongEquals)
{
    dispatcher->addTargetedDelegate(layer("A"), 0, false);
    dispatcher->addTargetedDelegate(layer("B"), 0, false);
    dispatcher->addTargetedDelegate(layer("C"), -128, false);
    dispatcher->addTargetedDelegate(layer("D"), 5, false);
    dispatcher->touchesBegan(touches, nullptr);
    // Lower priority values are asked first and, among equal values, the newer one first: C at
    // -128, then B before A at 0, then D at 5.
    EXPECT_EQ(log, (Log{"C.began", "B.began", "A.began", "D.began"}));
}

TEST_F(TouchDispatcherTest, ClaimingAndSwallowingTable)
{
    struct Case {
        const char* name;
        bool firstClaims;
        bool firstSwallows;
        Log expected;
    };
    const Case cases[] = {
        {"declined: only the standard handler follows the gesture", false, true,
         {"T.began", "U.began", "S.touchesBegan(1)", "S.touchesMoved(1)", "S.touchesEnded(1)"}},
        {"claimed and swallowed: hidden from later handlers", true, true,
         {"T.began", "T.moved", "T.ended"}},
        {"claimed and shared", true, false,
         {"T.began", "U.began", "S.touchesBegan(1)", "T.moved", "S.touchesMoved(1)", "T.ended",
          "S.touchesEnded(1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh dispatcher and log, so the fixture is torn down and set up again
        // by hand.
        TearDown();
        layers.clear();
        log.clear();
        SetUp();
        RecordingLayer* first = layer("T", c.firstClaims);
        // T at -1 is asked before U at 0; S, as a standard delegate, comes after the targeted
        // handlers in each phase.
        dispatcher->addTargetedDelegate(first, -1, c.firstSwallows);
        dispatcher->addTargetedDelegate(layer("U"), 0, false);
        dispatcher->addStandardDelegate(layer("S"), 0);
        sendGesture();
        EXPECT_EQ(log, c.expected);
        auto* handler = static_cast<KSTargetedTouchHandler*>(dispatcher->findHandler(first));
        // In every case the ended phase leaves T with no claimed touch.
        EXPECT_EQ(handler->getClaimedTouches()->count(), 0u);
    }
}

TEST_F(TouchDispatcherTest, StandardDelegatesAloneReceiveTheSetAsReceived)
{
    KSTouch* second = new KSTouch();
    touches->addObject(second);
    second->release();
    dispatcher->addStandardDelegate(layer("S1"), 1);
    dispatcher->addStandardDelegate(layer("S0"), 0);
    dispatcher->touchesBegan(touches, nullptr);
    // Both standard delegates get the two-touch set whole, S0 at priority 0 before S1 at 1.
    EXPECT_EQ(log, (Log{"S0.touchesBegan(2)", "S1.touchesBegan(2)"}));
}

TEST_F(TouchDispatcherTest, ChangesDuringDispatchWaitForTheEventToEnd)
{
    RecordingLayer* leaver = layer("Leaver");
    RecordingLayer* joiner = layer("Joiner");
    RecordingLayer* other = layer("Other");
    leaver->onBegan = [&] {
        // Both changes are queued: Other is still asked in this event, and Joiner only from the
        // next one.
        dispatcher->removeDelegate(leaver);
        dispatcher->addTargetedDelegate(joiner, -10, false);
    };
    dispatcher->addTargetedDelegate(other, 1, false);
    dispatcher->addTargetedDelegate(leaver, 0, false);
    drainPool();
    // Taken after the drain, so autoreleased references do not affect the comparison below.
    const uint32_t leaverReferences = leaver->retainCount();

    dispatcher->touchesBegan(touches, nullptr);
    EXPECT_EQ(log, (Log{"Leaver.began", "Other.began"}));
    EXPECT_EQ(dispatcher->findHandler(leaver), nullptr);
    // Once the event ends, the removal has dropped one reference to the leaver.
    EXPECT_EQ(leaver->retainCount(), leaverReferences - 1);

    log.clear();
    dispatcher->touchesBegan(touches, nullptr);
    EXPECT_EQ(log, (Log{"Joiner.began", "Other.began"}));
}

TEST_F(TouchDispatcherTest, RemovedAndAddedAgainInOneEventKeepsTheFirstHandler)
{
    RecordingLayer* flipper = layer("Flipper");
    flipper->onBegan = [&] {
        dispatcher->removeDelegate(flipper);
        dispatcher->addTargetedDelegate(flipper, 99, false);
    };
    // Removing and re-adding within one event cancel out: the handler made here, with priority 3
    // and swallowing, is the one left, not a new one at 99.
    dispatcher->addTargetedDelegate(flipper, 3, true);
    dispatcher->touchesBegan(touches, nullptr);
    auto* handler = static_cast<KSTargetedTouchHandler*>(dispatcher->findHandler(flipper));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), 3);
    EXPECT_TRUE(handler->isSwallowsTouches());
}

TEST_F(TouchDispatcherTest, RemoveAllDuringDispatchTakesEffectAfterTheEvent)
{
    RecordingLayer* quitter = layer("Quitter");
    // Removing everything is deferred, so S still gets this event; the next event reaches nobody.
    quitter->onBegan = [&] { dispatcher->removeAllDelegates(); };
    dispatcher->addTargetedDelegate(quitter, 0, false);
    dispatcher->addStandardDelegate(layer("S"), 0);
    dispatcher->touchesBegan(touches, nullptr);
    EXPECT_EQ(log, (Log{"Quitter.began", "S.touchesBegan(1)"}));
    log.clear();
    dispatcher->touchesBegan(touches, nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchDispatcherTest, DispatchSwitchedOffDropsEventsAndKeepsClaims)
{
    RecordingLayer* claimer = layer("T", true);
    dispatcher->addTargetedDelegate(claimer, 0, true);
    dispatcher->touchesBegan(touches, nullptr);
    // Switching dispatch off drops the next moved and ended phases but keeps T's claim on the
    // touch, so the ended phase sent after switching back on still reaches T.
    dispatcher->setDispatchEvents(false);
    dispatcher->touchesMoved(touches, nullptr);
    dispatcher->touchesEnded(touches, nullptr);
    EXPECT_EQ(log, (Log{"T.began"}));
    auto* handler = static_cast<KSTargetedTouchHandler*>(dispatcher->findHandler(claimer));
    EXPECT_TRUE(handler->getClaimedTouches()->containsObject(touch));
    dispatcher->setDispatchEvents(true);
    dispatcher->touchesEnded(touches, nullptr);
    EXPECT_EQ(log.back(), "T.ended");
}

TEST_F(TouchDispatcherTest, SecondRegistrationAndNonObjectDelegatesAreIgnored)
{
    RecordingLayer* once = layer("Once");
    dispatcher->addTargetedDelegate(once, 0, false);
    // A second registration of the same delegate is ignored, so its priority stays 0.
    dispatcher->addTargetedDelegate(once, -5, false);
    struct PlainDelegate : KSTouchDelegate {
        bool ksTouchBegan(KSTouch*, KSEvent*) override
        {
            ADD_FAILURE() << "a delegate that is not a KSObject was registered";
            return false;
        }
    } plain;
    // plain is not a KSObject, so this registration is ignored and its began must never run.
    dispatcher->addTargetedDelegate(&plain, 0, false);
    // Removing a null delegate must change nothing.
    dispatcher->removeDelegate(nullptr);
    dispatcher->touchesBegan(touches, nullptr);
    EXPECT_EQ(log, (Log{"Once.began"}));
    EXPECT_EQ(dispatcher->findHandler(once)->getPriority(), 0);
}

} // namespace
