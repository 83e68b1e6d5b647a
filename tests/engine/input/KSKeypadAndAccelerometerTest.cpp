#include "base/KSPoolManager.h"
#include "core/KSAccelerometer.h"
#include "core/KSKeypadDelegate.h"
#include "core/KSKeypadDispatcher.h"
#include "platform/AccelerometerDispatcher.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kestrel;

namespace {

class BackCounter : public KSObject, public KSKeypadDelegate {
public:
    void keyBackClicked() override
    {
        ++backs;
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
    dispatcher->addDelegate(layer);
    dispatcher->addDelegate(nullptr);
    EXPECT_EQ(dispatcher->getDelegateCount(), 2u);
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(layer->backs, 2);
    dispatcher->removeDelegate(layer);
    EXPECT_EQ(dispatcher->getDelegateCount(), 1u);
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeMenuClicked));
    EXPECT_EQ(layer->menus, 1);
    dispatcher->release();
    layer->release();
    KSPoolManager::sharedPoolManager()->pop();
}

TEST(KSKeypadDispatcher, RemovalDuringAKeyWaitsForTheKeyToEnd)
{
    auto* dispatcher = new KSKeypadDispatcher();
    auto* first = new BackCounter();
    auto* second = new BackCounter();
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
    accelerometer.setDelegate(nullptr);
    dispatcher->accelerometerDidAccelerate(KSAcceleration());
    EXPECT_EQ(recorder.count, 4);
    accelerometer.setDelegate(&recorder);
    dispatcher->accelerometerDidAccelerate(KSAcceleration());
    EXPECT_EQ(recorder.count, 5);
    AccelerometerDispatcher::purgeSharedDispatcher();
}

} // namespace
