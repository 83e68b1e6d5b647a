/*
 * Tests ScreenScript's parser and the ScriptPlayer that plays a script against the running
 * director. ProbeLayer is a named screen that records, in its own node space, where touches begin
 * and end and where the wheel points. It also counts moves, back keys and wheel lines. showProbe
 * starts the screens at a given size, puts a ProbeLayer in a scene, runs the size adapter over
 * that scene and shows it. The tests then play scripts and compare the recorded points with design
 * coordinates. They also check that each failure message names its script line, and that
 * wait-downloads steps frames only while something is pending.
 */
#include "../ScreenTestBase.h"

#include "script/ScreenScript.h"
#include "screens/NamedScreen.h"

#include "core/KSTouch.h"
#include "core/KSTouchDispatcher.h"
#include "core/KSWheelDelegate.h"
#include "core/KSWheelDispatcher.h"
#include "nodes/KSLayer.h"
#include "nodes/KSLayerColor.h"

#include <cstdio>

using namespace kestrel;

namespace {

// A named screen that records where its touches and the wheel land, and the back key.
class ProbeLayer : public KSLayer, public NamedScreen, public KSWheelDelegate {
public:
    // The red colour layer covers design x from 0 to 480. That makes design point (100, 100) read
    // #c82828 (200 is 0xc8, 40 is 0x28), while (700, 100) lies outside it and reads black. Touch
    // and keypad are enabled so that the layer receives touches and the back key.
    static ProbeLayer* create()
    {
        auto* layer = new ProbeLayer();
        layer->init();
        layer->autorelease();
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        if (KSLayerColor* left = KSLayerColor::create(ksColor4B{200, 40, 40, 255}, 480, 640))
            layer->addChild(left);
        return layer;
    }
    const char* screenName() const override { return "probe"; }
    // The layer registers as a targeted delegate with priority 0 that swallows its touches.
    void registerWithTouchDispatcher() override
    {
        KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    // Returning true claims the touch, so the moved and ended calls for it reach this layer.
    bool ksTouchBegan(KSTouch* touch, KSEvent*) override
    {
        began.push_back(convertTouchToNodeSpace(touch));
        return true;
    }
    void ksTouchMoved(KSTouch*, KSEvent*) override { ++moves; }
    void ksTouchEnded(KSTouch* touch, KSEvent*) override { ended.push_back(convertTouchToNodeSpace(touch)); }
    void keyBackClicked() override { ++backs; }
    // The wheel delegate is added on enter and removed on exit, so the dispatcher holds this layer
    // only while it is in a running scene.
    void onEnter() override
    {
        KSLayer::onEnter();
        KSWheelDispatcher::sharedDispatcher()->addDelegate(this);
    }
    void onExit() override
    {
        KSWheelDispatcher::sharedDispatcher()->removeDelegate(this);
        KSLayer::onExit();
    }
    // The wheel location is converted the same way as touch points, so both can be compared with
    // the same design coordinates. Returning true marks the event handled.
    bool wheelScrolled(const KSPoint& location, float lines) override
    {
        wheel.push_back(convertToNodeSpace(location));
        wheelLines += lines;
        return true;
    }

    // These fields are public so the tests can read them straight after playing a script.
    std::vector<KSPoint> began, ended, wheel;
    float wheelLines = 0;
    int moves = 0;
    int backs = 0;
};

class ScriptPlayerTest : public ScreenTest {
protected:
    // adaptLayer applies the adapter's scale and offset for this screen size to the scene, so a
    // design point lands on the matching layer point.
    ProbeLayer* showProbe(int width, int height)
    {
        startScreens(width, height);
        KSScene* scene = KSScene::create();
        ProbeLayer* layer = ProbeLayer::create();
        scene->addChild(layer);
        CPlatfromSizeAdapter::sharedAdapter()->adaptLayer(scene);
        show(scene);
        return layer;
    }
};

TEST(ScreenScriptTest, BadLinesAreNamedByNumber)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"wait 1\njump 3 4\n", "line 2: unknown command 'jump'"},
        {"tap 10\n", "line 1: tap needs X Y"},
        {"# comment\n\ndrag 1 2 3 x\n", "line 3: drag needs X1 Y1 X2 Y2"},
        {"wait -1\n", "line 1: wait needs SECONDS from 0 to 600"},
        {"wait nan\n", "line 1: wait needs SECONDS from 0 to 600"},
        {"key menu\n", "line 1: the only key is 'key back'"},
        {"tap 1e9 0\n", "line 1: tap needs X Y"},
        {"expect-pixel 1 2 red\n", "line 1: expect-pixel needs X Y #RRGGBB [TOLERANCE]"},
        {"expect-scene\n", "line 1: expect-scene needs one NAME"},
        {"wait-downloads 3\n", "line 1: wait-downloads takes nothing"},
        {"wheel 1 2\n", "line 1: wheel needs X Y LINES"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(ScreenScript::parse(c.text, commands, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ScreenScript::parse("wait 0.5 # half\n  tap 1 2\nexpect-pixel 3 4 #ff8000 9\nkey back\n", commands,
                                    error))
        << error;
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[1].line, 2);
    EXPECT_EQ(commands[2].color, 0xff8000u);
    EXPECT_EQ(commands[2].tolerance, 9);
    EXPECT_EQ(commands[3].kind, ScriptCommand::KeyBack);
}

// A design point reaches the screen's layer at the same point of the 960
// area, whatever the screen's shape; so does the wheel's pointer.
TEST_F(ScriptPlayerTest, TouchesLandOnTheirDesignPointOnEveryScreenShape)
{
    struct Case {
        int width, height;
        float margin;
    };
    // margin is 88 for the wide shapes because their 1136 design area has 88 extra units on each
    // side of the 960 area. So design x lands at x + 88 in the layer, and y is unchanged.
    for (const Case& c : {Case{960, 640, 0}, Case{1136, 640, 88}, Case{1024, 768, 0}, Case{1280, 720, 88}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ProbeLayer* layer = showProbe(c.width, c.height);
        // The tap and the drag each make one begin and one end. Only the drag makes moves, so the
        // move count equals kDragSteps.
        play("tap 100 200\ndrag 500 300 700 320\nkey back\nwheel 300 400 -2\n");
        ASSERT_EQ(layer->began.size(), 2u);
        ASSERT_EQ(layer->ended.size(), 2u);
        EXPECT_NEAR(layer->began[0].x, 100 + c.margin, 1.0f);
        EXPECT_NEAR(layer->began[0].y, 200, 1.0f);
        EXPECT_NEAR(layer->ended[1].x, 700 + c.margin, 1.0f);
        EXPECT_NEAR(layer->ended[1].y, 320, 1.0f);
        EXPECT_EQ(layer->moves, ScriptPlayer::kDragSteps);
        EXPECT_EQ(layer->backs, 1);
        ASSERT_EQ(layer->wheel.size(), 1u);
        EXPECT_NEAR(layer->wheel[0].x, 300 + c.margin, 1.0f);
        EXPECT_NEAR(layer->wheel[0].y, 400, 1.0f);
        EXPECT_EQ(layer->wheelLines, -2.0f);
        // The fixture is reset by hand between cases so that each screen shape starts from a fresh
        // state.
        TearDown();
        SetUp();
    }
}

TEST_F(ScriptPlayerTest, ChecksSceneAndPixelsAndNamesTheFailingLine)
{
    showProbe(960, 640);
    const std::string shot = dataFile("probe.png");
    play("expect-scene probe\nexpect-pixel 100 100 #c82828 4\nexpect-pixel 700 100 #000000\nshot " + shot + "\n");
    const PixelProbe file = PixelProbe::fromPng(shot);
    ASSERT_TRUE(file.valid());
    EXPECT_TRUE(PixelProbe::near(file.atDesign(100, 600), PixelProbe::fromHex(0xc82828), 4));

    EXPECT_FALSE(player().runText("wait 0.1\nexpect-scene main-menu\n"));
    EXPECT_EQ(player().error(), "line 2: expected scene 'main-menu', running 'probe'");
    EXPECT_FALSE(player().runText("\nexpect-pixel 700 100 #ffffff 10\n"));
    EXPECT_EQ(player().error(), "line 2: pixel at (700, 100) is #000000, expected #ffffff");
    EXPECT_FALSE(player().runText("shot /nonexistent-folder/x.png\n"));
    // rfind with position 0 only matches at the start, so this checks that the message begins with
    // the prefix.
    EXPECT_EQ(player().error().rfind("line 1: cannot write", 0), 0u) << player().error();
}

// wait-downloads steps frames until nothing is pending (answers are
// delivered by frames); with nothing to ask, it steps none.
TEST_F(ScriptPlayerTest, WaitDownloadsStepsFramesUntilNothingIsPending)
{
    showProbe(960, 640);
    KSDirector* director = KSDirector::sharedDirector();
    const unsigned before = director->getTotalFrames();
    ASSERT_TRUE(player().runText("wait-downloads\n")) << player().error();
    // With no pending callback set, wait-downloads steps no frames.
    EXPECT_EQ(director->getTotalFrames(), before);
    // The predicate stays true while fewer than 3 frames have passed since before. The player
    // steps at 0, 1 and 2 and stops at 3, which gives exactly 3 frames.
    player().setDownloadsPending([director, before] { return director->getTotalFrames() - before < 3; });
    ASSERT_TRUE(player().runText("wait-downloads\n")) << player().error();
    EXPECT_EQ(director->getTotalFrames() - before, 3u);
}

} // namespace
