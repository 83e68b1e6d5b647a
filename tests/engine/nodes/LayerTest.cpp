/*
 * Tests how a layer registers with the touch, keypad and accelerometer dispatchers as it enters
 * and leaves a running scene. One-by-one mode gives a targeted handler that swallows touches at
 * the layer's priority. All-at-once mode gives a standard handler at priority 0. Registration
 * happens before the children's onEnter, and setters on a layer that is not running only store
 * values. SetUp runs the scene and draws a frame, so any layer added to it enters at once.
 */
#include "SceneFixture.h"
#include "TouchScript.h"

#include "core/KSKeypadDispatcher.h"
#include "core/KSTargetedTouchHandler.h"
#include "nodes/KSLayer.h"
#include "nodes/KSScene.h"
#include "platform/AccelerometerDispatcher.h"

#include <functional>

using namespace kestrel;

namespace {

class LayerTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        scene = KSScene::create();
        m_director->runWithScene(scene);
        frame();
    }

    // Returns null while the layer has no registration.
    KSTouchHandler* handlerOf(KSLayer* layer) { return m_director->getTouchDispatcher()->findHandler(layer); }

    KSScene* scene = nullptr;
};

// A child that looks at its parent's touch registration when it enters.
class ProbeChild : public KSNode {
public:
    std::function<void()> onEntered;
    void onEnter() override
    {
        // The hook runs before the base onEnter, so it sees the state that exists when the child
        // starts to enter.
        if (onEntered)
            onEntered();
        KSNode::onEnter();
    }
};

} // namespace

TEST_F(LayerTest, OneByOneLayerRegistersTargetedWhileRunning)
{
    KSLayer* layer = KSLayer::create();
    layer->setTouchMode(kKSTouchesOneByOne);
    layer->setTouchPriority(-10);
    layer->setTouchEnabled(true);
    // The layer is enabled but not yet in a running scene, so nothing is registered.
    EXPECT_EQ(handlerOf(layer), nullptr) << "not running yet";

    scene->addChild(layer);
    auto* handler = dynamic_cast<KSTargetedTouchHandler*>(handlerOf(layer));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -10);
    EXPECT_TRUE(handler->isSwallowsTouches());

    // Changing the priority while running re-registers the layer; looking the handler up again
    // shows the new -20.
    layer->setTouchPriority(-20);
    handler = dynamic_cast<KSTargetedTouchHandler*>(handlerOf(layer));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -20);

    // The retain keeps the layer alive after removeFromParent drops the scene's reference; the
    // release at the end balances it.
    layer->retain();
    layer->removeFromParent();
    EXPECT_EQ(handlerOf(layer), nullptr);
    layer->setTouchPriority(5);
    EXPECT_EQ(handlerOf(layer), nullptr) << "a layer not running only stores the priority";
    EXPECT_EQ(layer->getTouchPriority(), 5);
    layer->release();
}

TEST_F(LayerTest, AllAtOnceLayerIsAStandardDelegateAtPriorityZero)
{
    KSLayer* layer = KSLayer::create();
    layer->setTouchPriority(-10);
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    KSTouchHandler* handler = handlerOf(layer);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(dynamic_cast<KSTargetedTouchHandler*>(handler), nullptr);
    // The -10 set earlier is not used in all-at-once mode.
    EXPECT_EQ(handler->getPriority(), 0);

    layer->setTouchEnabled(false);
    EXPECT_EQ(handlerOf(layer), nullptr);
}

TEST_F(LayerTest, TouchRegistrationPrecedesTheChildrensEnter)
{
    KSLayer* layer = KSLayer::create();
    layer->setTouchEnabled(true);
    auto* child = new ProbeChild();
    // The pool takes the creation reference; addChild gives the layer its own.
    child->autorelease();
    bool registeredFirst = false;
    child->onEntered = [&] { registeredFirst = handlerOf(layer) != nullptr; };
    layer->addChild(child);
    scene->addChild(layer);
    // The flag was set inside the child's onEnter, so true means the layer was already registered
    // at that point.
    EXPECT_TRUE(registeredFirst);
}

TEST_F(LayerTest, PlainLayerClaimsAndSwallowsEveryTouch)
{
    KSLayer* below = KSLayer::create();
    below->setTouchMode(kKSTouchesOneByOne);
    below->setTouchEnabled(true);
    scene->addChild(below);
    KSLayer* above = KSLayer::create();
    above->setTouchMode(kKSTouchesOneByOne);
    above->setTouchEnabled(true);
    scene->addChild(above);

    TouchScript finger;
    finger.began(10, 10);
    auto* aboveHandler = dynamic_cast<KSTargetedTouchHandler*>(handlerOf(above));
    auto* belowHandler = dynamic_cast<KSTargetedTouchHandler*>(handlerOf(below));
    ASSERT_NE(aboveHandler, nullptr);
    ASSERT_NE(belowHandler, nullptr);
    EXPECT_EQ(aboveHandler->getClaimedTouches()->count(), 1u) << "equal priority: the one added last is asked first";
    EXPECT_EQ(belowHandler->getClaimedTouches()->count(), 0u);
    // Ending the touch so that no claimed touch outlives the test.
    finger.ended(10, 10);
}

TEST_F(LayerTest, KeypadAndAccelerometerFollowEnterAndExit)
{
    AccelerometerDispatcher* accelerometer = AccelerometerDispatcher::sharedAccelerometerDispather();
    KSKeypadDispatcher* keypad = m_director->getKeypadDispatcher();
    KSLayer* layer = KSLayer::create();
    layer->setKeypadEnabled(true);
    layer->setAccelerometerEnabled(true);
    // Enabling alone adds no delegate; delegates are added only when the layer enters.
    EXPECT_EQ(keypad->getDelegateCount(), 0u);
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);

    scene->addChild(layer);
    EXPECT_EQ(keypad->getDelegateCount(), 1u);
    EXPECT_EQ(accelerometer->getDelegate(), static_cast<KSAccelerometerDelegate*>(layer));
    layer->setAccelerometerInterval(0.5);
    EXPECT_FLOAT_EQ(accelerometer->getAccelerometerInterval(), 0.5f);

    layer->setAccelerometerEnabled(false);
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);
    layer->removeFromParent();
    EXPECT_EQ(keypad->getDelegateCount(), 0u);
    // Releases the shared dispatcher this test used, so its delegate and interval do not carry
    // into other tests.
    AccelerometerDispatcher::purgeSharedDispatcher();
}
