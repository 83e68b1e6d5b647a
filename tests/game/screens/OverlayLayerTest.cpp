#include "ScreensFixture.h"

#include "platform/NodeOverlayHost.h"
#include "platform/OverlayLayer.h"

#include "base/KSArray.h"
#include "nodes/KSScene.h"
#include "platform/KSScreenshot.h"

#include <climits>
#include <string>
#include <vector>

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

// A full-screen view: its boxes fitted to the window, a tap taken by the
// topmost box, the view kept up on press and redrawn in place under a newer
// view, and a reveal that slides it away before it leaves.
TEST_F(OverlayLayerTest, AFullScreenViewStaysUpAndIsRedrawnInPlace)
{
    startDirector(960, 640);
    director->runWithScene(kestrel::KSScene::create());
    frame();
    NodeOverlayHost host;
    std::vector<int> pressed;
    OverlayView view;
    view.kind = "screen";
    view.layoutWidth = 480;
    view.layoutHeight = 320;
    view.buttons = {"under", "over"};
    view.staysOnPress = true;
    view.onButton = [&](int button) { pressed.push_back(button); };
    OverlayElement under = OverlayElement::fill(0, 0, 480, 320, 0, 0, 255);
    under.button = 0;
    OverlayElement over = OverlayElement::fill(100, 100, 50, 40, 255, 0, 0);
    over.button = 1;
    view.elements = {over, under};  // "under" is drawn last: it lies on top
    const int screen = host.show(view);
    frame();
    EXPECT_EQ(pixel(110, 640 - 110).b, 255) << "points scaled to the window";
    tap(host.layerOf(screen)->buttonCentre(1));
    EXPECT_EQ(pressed, std::vector<int>{0});
    EXPECT_NE(host.find(screen), nullptr) << "stays up";

    const int alert = host.showAlert("", "note", "OK");
    view.elements = {under, over};
    OverlayLayer* layer = host.layerOf(screen);
    ASSERT_TRUE(host.update(screen, view));
    EXPECT_EQ(host.layerOf(screen), layer);
    tap(host.layerOf(alert)->buttonCentre(0));
    EXPECT_EQ(pressed, std::vector<int>{0}) << "the alert above took the tap";
    frame();
    EXPECT_EQ(pixel(250, 640 - 240).r, 255) << "the red box is drawn at (100, 100) points";
    tap(host.layerOf(screen)->buttonCentre(1));
    EXPECT_EQ(pressed, (std::vector<int>{0, 1}));

    ASSERT_TRUE(host.reveal(screen, OverlaySide::kLeft));
    EXPECT_EQ(host.find(screen), nullptr);
    auto layers = [&] { return host.root()->getChildren() ? host.root()->getChildren()->count() : 0u; };
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(layers(), 1u) << "still sliding";
    EXPECT_GT(layer->getPositionX(), 0.0f) << "towards the right";
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(layers(), 0u);
}

// A view pushed in at an easing pace: halfway through its slide an ease-in
// has covered a quarter of the way, an ease-in-out half of it.
TEST_F(OverlayLayerTest, APushSlidesInAtItsPace)
{
    startDirector(960, 640);
    director->runWithScene(kestrel::KSScene::create());
    frame();
    NodeOverlayHost host;
    struct Case {
        OverlaySide side;
        OverlayEasing easing;
        float seconds;
    };
    for (const Case& c : {Case{OverlaySide::kRight, OverlayEasing::kEaseIn, OverlayLayer::kSlideSeconds},
                          Case{OverlaySide::kRight, OverlayEasing::kEaseInOut, OverlayLayer::kSlideSeconds},
                          Case{OverlaySide::kTop, OverlayEasing::kEaseIn, 0.1f}}) {
        const OverlayEasing easing = c.easing;
        SCOPED_TRACE(std::string(easing == OverlayEasing::kEaseIn ? "ease in" : "ease in and out") + " over " +
                     std::to_string(c.seconds) + " s");
        // The distance still to go, along the side's axis.
        auto away = [&c](OverlayLayer* layer) {
            return c.side == OverlaySide::kTop ? layer->getPositionY() : layer->getPositionX();
        };
        OverlayView view;
        view.kind = "screen";
        view.layoutWidth = 480;
        view.layoutHeight = 320;
        view.elements = {OverlayElement::fill(0, 0, 480, 320, 0, 0, 255)};
        view.pushFrom = c.side;
        view.pushEasing = easing;
        view.pushSeconds = c.seconds;
        const int screen = host.show(view);
        OverlayLayer* layer = host.layerOf(screen);
        const float start = away(layer);
        ASSERT_GT(start, 0.0f);
        frame(0.0);
        frame(c.seconds / 2);
        const float covered = 1.0f - away(layer) / start;
        EXPECT_NEAR(covered, easing == OverlayEasing::kEaseIn ? 0.25f : 0.5f, 0.05f);
        frame(c.seconds);
        EXPECT_FLOAT_EQ(away(layer), 0.0f);
        host.dismiss(screen);
    }
}

} // namespace
