/*
 * Tests the keypad dispatcher and the accelerometer dispatcher. The keypad tests count back and
 * menu keys on BackCounter delegates. They check that registrations stack, that a removal made
 * during a key waits for that key to finish, and that a key filter can take keys before the
 * delegates see them, even while it replaces itself. The accelerometer test feeds one fixed sample
 * through the shared dispatcher under each interface orientation and reads the turned sample from
 * the delegate of a KSAccelerometer. Each keypad test drains the shared autorelease pool at the
 * end.
 */
#include "base/KSPoolManager.h"
#include "core/KSAccelerometer.h"
#include "core/KSKeypadDelegate.h"
#include "core/KSKeypadDispatcher.h"
#include "platform/AccelerometerDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kestrel;

namespace {

class BackCounter : public KSObject, public KSKeypadDelegate {
public:
    void keyBackClicked() override
    {
        ++backs;
        // The optional hook lets a test act on the dispatcher from inside a dispatch.
        if (onBack)
            onBack();
    }
    void keyMenuClicked() override { ++menus; }
    int backs = 0;
    int menus = 0;
    std::function<void()> onBack;
};

TEST(KSKeypadDispatcher, TwoRegistrationsGiveTwoHandlersAndRemovalTakesOne)
{
    auto* dispatcher = new KSKeypadDispatcher();
    auto* layer = new BackCounter();
    dispatcher->addDelegate(layer);
    // Adding the same delegate twice gives two handlers, so one back key counts 2 below; the null
    // delegate is not counted.
    dispatcher->addDelegate(layer);
    dispatcher->addDelegate(nullptr);
    EXPECT_EQ(dispatcher->getDelegateCount(), 2u);
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(layer->backs, 2);
    // Removal takes one of the two handlers, leaving one to count the menu key.
    dispatcher->removeDelegate(layer);
    EXPECT_EQ(dispatcher->getDelegateCount(), 1u);
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeMenuClicked));
    EXPECT_EQ(layer->menus, 1);
    dispatcher->release();
    layer->release();
    // Drains the shared autorelease pool so no object from this test is left pending.
    KSPoolManager::sharedPoolManager()->pop();
}

TEST(KSKeypadDispatcher, RemovalDuringAKeyWaitsForTheKeyToEnd)
{
    auto* dispatcher = new KSKeypadDispatcher();
    auto* first = new BackCounter();
    auto* second = new BackCounter();
    // Removing second while first handles the key must not skip second: it still gets this key,
    // and the count drops to 1 only afterwards.
    first->onBack = [&] { dispatcher->removeDelegate(second); };
    dispatcher->addDelegate(first);
    dispatcher->addDelegate(second);
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(second->backs, 1);
    EXPECT_EQ(dispatcher->getDelegateCount(), 1u);
    dispatcher->release();
    first->release();
    second->release();
    KSPoolManager::sharedPoolManager()->pop();
}

TEST(KSKeypadDispatcher, FilterTakesTheBackKeyAndLetsTheMenuKeyThrough)
{
    auto* dispatcher = new KSKeypadDispatcher();
    std::vector<KSKeypadMSGType> seen;
    dispatcher->setKeyFilter([&](KSKeypadMSGType type) {
        seen.push_back(type);
        // Returning true keeps the key from the delegates; false passes it on.
        return type == kTypeBackClicked;
    });
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeBackClicked)) << "taken by the filter, no delegate needed";
    // With no delegate registered, a key the filter passes on reports false.
    EXPECT_FALSE(dispatcher->dispatchKeypadMSG(kTypeMenuClicked)) << "passed on to no delegate";

    auto* layer = new BackCounter();
    dispatcher->addDelegate(layer);
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeBackClicked));
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeMenuClicked));
    EXPECT_EQ(layer->backs, 0);
    EXPECT_EQ(layer->menus, 1);
    EXPECT_EQ(seen, (std::vector<KSKeypadMSGType>{kTypeBackClicked, kTypeMenuClicked, kTypeBackClicked,
                                                  kTypeMenuClicked}));

    // A null filter removes filtering, so the back key reaches the layer again.
    dispatcher->setKeyFilter(nullptr);
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeBackClicked));
    EXPECT_EQ(layer->backs, 1);
    dispatcher->removeDelegate(layer);
    dispatcher->release();
    layer->release();
    KSPoolManager::sharedPoolManager()->pop();
}

TEST(KSKeypadDispatcher, AFilterReplacedDuringItsOwnKeySeesNoFurtherKeys)
{
    auto* dispatcher = new KSKeypadDispatcher();
    auto* layer = new BackCounter();
    dispatcher->addDelegate(layer);
    std::vector<std::string> seen;
    auto second = [&seen](KSKeypadMSGType) {
        seen.push_back("second");
        return false;
    };
    // The first filter replaces itself, then still reads its own capture.
    const std::string name = "first";
    // The filter captures name by value and reads it after replacing itself, so the dispatcher has
    // to keep the running filter alive until it returns.
    dispatcher->setKeyFilter([&seen, &dispatcher, second, name](KSKeypadMSGType) {
        dispatcher->setKeyFilter(second);
        seen.push_back(name);
        return true;
    });
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeBackClicked));
    EXPECT_EQ(layer->backs, 0);
    // The second filter returns false, so this back key reaches the layer.
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeBackClicked));
    EXPECT_EQ(layer->backs, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));

    // Replaced from outside, the old filter is not asked again.
    dispatcher->setKeyFilter([&seen](KSKeypadMSGType) {
        seen.push_back("third");
        return true;
    });
    dispatcher->dispatchKeypadMSG(kTypeMenuClicked);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(layer->menus, 0);
    dispatcher->release();
    layer->release();
    KSPoolManager::sharedPoolManager()->pop();
}

class SampleRecorder : public KSAccelerometerDelegate {
public:
    void didAccelerate(KSAcceleration* value) override
    {
        last = *value;
        ++count;
    }
    KSAcceleration last;
    int count = 0;
};

TEST(AccelerometerDispatcher, TurnsSamplesToTheInterfaceOrientation)
{
    struct Case {
        KSInterfaceOrientation orientation;
        double x, y;
    };
    // Each row is the sample (0.5, -0.2) turned for one orientation: landscape right gives (-y,
    // x), landscape left gives (y, -x), upside down gives (-y, -x), and portrait leaves it as it
    // is.
    const Case cases[] = {
        {kKSOrientationLandscapeRight, 0.2, 0.5},
        {kKSOrientationLandscapeLeft, -0.2, -0.5},
        {kKSOrientationPortraitUpsideDown, 0.2, -0.5},
        {kKSOrientationPortrait, 0.5, -0.2},
    };
    SampleRecorder recorder;
    KSAccelerometer accelerometer;
    accelerometer.setDelegate(&recorder);
    AccelerometerDispatcher* dispatcher = AccelerometerDispatcher::sharedAccelerometerDispather();
    // The shared dispatcher starts in landscape right.
    EXPECT_EQ(dispatcher->getInterfaceOrientation(), kKSOrientationLandscapeRight);
    for (const Case& c : cases) {
        dispatcher->setInterfaceOrientation(c.orientation);
        KSAcceleration sample;
        sample.x = 0.5;
        sample.y = -0.2;
        sample.z = -0.9;
        sample.timestamp = 12.5;
        dispatcher->accelerometerDidAccelerate(sample);
        EXPECT_DOUBLE_EQ(recorder.last.x, c.x) << c.orientation;
        EXPECT_DOUBLE_EQ(recorder.last.y, c.y) << c.orientation;
        EXPECT_DOUBLE_EQ(recorder.last.z, -0.9);
        EXPECT_DOUBLE_EQ(recorder.last.timestamp, 12.5);
    }
    // With no delegate on the accelerometer the sample is dropped, so the count stays at 4;
    // setting the delegate again restores delivery.
    accelerometer.setDelegate(nullptr);
    dispatcher->accelerometerDidAccelerate(KSAcceleration());
    EXPECT_EQ(recorder.count, 4);
    accelerometer.setDelegate(&recorder);
    dispatcher->accelerometerDidAccelerate(KSAcceleration());
    EXPECT_EQ(recorder.count, 5);
    // Drops the shared dispatcher so the orientation set here does not carry into other tests.
    AccelerometerDispatcher::purgeSharedDispatcher();
}

} // namespace
