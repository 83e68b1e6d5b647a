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
    void tap(const kestrel::KSPoint& glPoint) { drag({glPoint}); }
    // A touch through the window's points (GL points on a 960 x 640 window):
    // down at the first, moved through the others, up at the last.
    void drag(const std::vector<kestrel::KSPoint>& glPoints)
    {
        auto* view = dynamic_cast<kestrel::KSEGLView*>(director->getOpenGLView());
        const int64_t id = 1;
        for (size_t i = 0; i < glPoints.size(); ++i) {
            const float x = glPoints[i].x;
            const float y = 640.0f - glPoints[i].y;
            view->handleSurfaceTouches(i == 0 ? kestrel::kKSTouchPhaseBegan : kestrel::kKSTouchPhaseMoved, 1, &id,
                                       &x, &y);
        }
        const float x = glPoints.back().x;
        const float y = 640.0f - glPoints.back().y;
        view->handleSurfaceTouches(kestrel::kKSTouchPhaseEnded, 1, &id, &x, &y);
    }
    // A full screen of 480 x 320 points on an empty scene that stays up on a
    // press, its presses recorded in `pressed`.
    OverlayView screenOnEmptyScene(const std::vector<std::string>& buttons)
    {
        startDirector(960, 640);
        director->runWithScene(kestrel::KSScene::create());
        frame();
        OverlayView view;
        view.kind = "screen";
        view.layoutWidth = 480;
        view.layoutHeight = 320;
        view.buttons = buttons;
        view.staysOnPress = true;
        view.onButton = [this](int button) { pressed.push_back(button); };
        return view;
    }
    void wheel(const kestrel::KSPoint& glPoint, float lines)
    {
        dynamic_cast<kestrel::KSEGLView*>(director->getOpenGLView())->handleWheel(glPoint.x, 640.0f - glPoint.y, lines);
    }

    std::vector<int> pressed;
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
    OverlayView view = screenOnEmptyScene({"under", "over"});
    NodeOverlayHost host;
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

// A full-screen view with a scroll box: a drag that starts in it scrolls by
// layout points and presses nothing, a short wobble is still a tap, a drag
// from outside scrolls nothing; the wheel over the box scrolls by its step,
// and under a newer view it reaches only that one.
TEST_F(OverlayLayerTest, AScrollBoxTakesDragsAndTheWheel)
{
    using kestrel::KSPoint;
    OverlayView view = screenOnEmptyScene({"row", "title"});
    NodeOverlayHost host;
    float scrolled = 0;
    OverlayElement row = OverlayElement::fill(0, 100, 480, 40, 255, 255, 255);
    row.button = 0;
    OverlayElement title = OverlayElement::fill(0, 0, 480, 80, 200, 200, 200);
    title.button = 1;
    view.elements = {row, title};
    view.scrollBox = {0, 80, 480, 240};
    view.wheelStep = 24;
    view.onScroll = [&](float points) { scrolled += points; };
    const int list = host.show(view);
    frame();

    const KSPoint onRow = host.layerOf(list)->buttonCentre(0);
    drag({onRow, KSPoint(onRow.x, onRow.y + 4), KSPoint(onRow.x, onRow.y + 60)});
    EXPECT_NEAR(scrolled, 30.0f, 0.1f) << "60 window points up: 30 layout points towards the end";
    EXPECT_TRUE(pressed.empty()) << "a drag presses nothing";
    drag({onRow, KSPoint(onRow.x + 3, onRow.y - 4)});
    EXPECT_EQ(pressed, std::vector<int>{0});
    const KSPoint onTitle = host.layerOf(list)->buttonCentre(1);
    drag({onTitle, KSPoint(onTitle.x, onTitle.y - 100)});
    EXPECT_NEAR(scrolled, 30.0f, 0.1f) << "a drag from outside the box";

    wheel(onRow, 2);
    EXPECT_NEAR(scrolled, -18.0f, 0.1f) << "two notches away from the player: back 48 points";
    wheel(onTitle, -1);
    EXPECT_NEAR(scrolled, -18.0f, 0.1f) << "the wheel outside the box";
    host.showAlert("", "note", "OK");
    wheel(onRow, -1);
    EXPECT_NEAR(scrolled, -18.0f, 0.1f) << "the alert above takes the wheel";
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
