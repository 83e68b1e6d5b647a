#include "ScreensFixture.h"

#include "platform/NodeOverlayHost.h"
#include "platform/OverlayLayer.h"

#include "nodes/KSScene.h"
#include "platform/KSScreenshot.h"

#include <climits>

namespace {

// A layer under the overlay at the main menu's priority.
class CountingLayer : public kestrel::KSLayer {
public:
    static CountingLayer* create()
    {
        auto* layer = new CountingLayer();
        layer->init();
        layer->setTouchMode(kestrel::kKSTouchesOneByOne);
        layer->setTouchPriority(INT_MIN + 1);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool ksTouchBegan(kestrel::KSTouch*, kestrel::KSEvent*) override
    {
        ++touches;
        return true;
    }
    int touches = 0;
};

class OverlayLayerTest : public ScreensTest {
protected:
    void tap(const kestrel::KSPoint& glPoint)
    {
        auto* view = dynamic_cast<kestrel::KSEGLView*>(director->getOpenGLView());
        const int64_t id = 1;
        const float x = glPoint.x;
        const float y = 640.0f - glPoint.y;
        view->handleSurfaceTouches(kestrel::kKSTouchPhaseBegan, 1, &id, &x, &y);
        view->handleSurfaceTouches(kestrel::kKSTouchPhaseEnded, 1, &id, &x, &y);
    }
};

TEST_F(OverlayLayerTest, AShownViewTakesEveryTouchAndItsButtonAnswers)
{
    startDirector(960, 640);
    kestrel::KSScene* scene = kestrel::KSScene::create();
    CountingLayer* below = CountingLayer::create();
    scene->addChild(below);
    director->runWithScene(scene);
    frame();

    NodeOverlayHost host;
    int answered = -1;
    const int alert = host.showAlert("", "发送成功", "确定", [&] { answered = 0; });
    OverlayLayer* layer = host.layerOf(alert);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTouchPriority(), INT_MIN);
    frame();

    tap(kestrel::KSPoint(40, 40));
    EXPECT_EQ(below->touches, 0) << "the overlay swallows touches off its button";
    EXPECT_TRUE(host.isShowing());

    tap(layer->buttonCentre(0));
    EXPECT_EQ(answered, 0);
    EXPECT_FALSE(host.isShowing());
    EXPECT_EQ(host.layerOf(alert), nullptr);
    frame();

    tap(kestrel::KSPoint(40, 40));
    EXPECT_EQ(below->touches, 1) << "touches reach the game again";
}

} // namespace
