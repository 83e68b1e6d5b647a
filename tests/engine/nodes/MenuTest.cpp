/*
 * Tests a menu of sprite buttons using scripted touches over a background layer that claims
 * whatever the menu lets through. Each test plays touch phases at named places and checks which
 * tags the target logged, how many touches fell through, and the menu's state and selection. Other
 * tests show that buttons, the whole menu or the scene can be removed mid-touch or from a handler,
 * and check z order, centring and scaling of the selected image, disabled-image visibility and the
 * image setters.
 */
#include "SceneFixture.h"
#include "TouchScript.h"

#include "base/KSArray.h"
#include "core/KSTargetedTouchHandler.h"
#include "nodes/KSLayer.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "nodes/KSScene.h"

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace kestrel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Receives the menu callbacks and logs the sender's tag.
class Target : public KSObject {
public:
    void onItem(KSObject* sender)
    {
        // Every sender here is a menu item, so the static cast holds; `then` runs after logging,
        // so a handler may remove things without losing the record.
        auto* item = static_cast<KSMenuItem*>(sender);
        activated.push_back(item->getTag());
        if (then)
            then(item);
    }
    std::vector<int> activated;
    std::function<void(KSMenuItem*)> then;
};

// An image stand-in: a node of the button's size.
KSNode* image(float width, float height, const KSPoint& anchor = KSPoint(0.0f, 0.0f))
{
    // A plain sized node is enough for hit testing and layout, with no texture needed.
    KSNode* node = KSNode::create();
    node->setContentSize(KSSize(width, height));
    node->setAnchorPoint(anchor);
    return node;
}

// Claims whatever reaches it below the menu.
class BackgroundLayer : public KSLayer {
public:
    static BackgroundLayer* create()
    {
        auto* layer = new BackgroundLayer();
        // One-by-one mode and touch are set before the layer is added, so it registers as a
        // targeted handler when it enters.
        layer->init();
        layer->setTouchMode(kKSTouchesOneByOne);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool ksTouchBegan(KSTouch*, KSEvent*) override
    {
        ++began;
        // Returning true claims the touch, so each touch that falls through is counted exactly
        // once.
        return true;
    }
    int began = 0;
};

// A running scene with a background layer and a menu of three 100x40
// buttons centred at window x 280 (A, tag 1), 480 (B, tag 2) and 680
// (C, tag 3, disabled), all at y 320.
class MenuTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // Created with new and released only after SceneFixture::TearDown, so it outlives the
        // scene whose items call it.
        target = new Target();
        scene = KSScene::create();
        background = BackgroundLayer::create();
        scene->addChild(background);
        a = button(1, -200.0f);
        b = button(2, 0.0f);
        c = button(3, 200.0f);
        c->setEnabled(false);
        // The null pointer ends the item list.
        menu = KSMenu::create(a, b, c, nullptr);
        scene->addChild(menu);
        m_director->runWithScene(scene);
        // One frame lets the menu and the background layer enter and register before any touch is
        // played.
        frame();
    }

    void TearDown() override
    {
        SceneFixture::TearDown();
        target->release();
    }

    KSMenuItemSprite* button(int tag, float x)
    {
        // The images are normal, selected (anchored at its centre) and disabled, with 1.2 as the
        // selected scale.
        KSMenuItemSprite* item = KSMenuItemSprite::create(
            image(100, 40), image(100, 40, KSPoint(0.5f, 0.5f)), image(100, 40), target,
            menu_selector(Target::onItem), 1.2f);
        item->setTag(tag);
        // Positions are relative to the menu, which gives the window x values listed above.
        item->setPosition(KSPoint(x, 0.0f));
        return item;
    }

    // Runs a script such as "b A, m off, e off": b(egan), m(oved), e(nded),
    // c(ancelled) at a named place.
    void play(const std::string& script)
    {
        const std::map<std::string, KSPoint> places = {
            {"A", KSPoint(280, 320)}, {"B", KSPoint(480, 320)}, {"C", KSPoint(680, 320)},
            {"cornerA", KSPoint(329, 339)}, {"off", KSPoint(480, 100)}};
        std::stringstream steps(script);
        std::string step;
        // Steps are split at commas and >> skips the leading space; places.at throws on an unknown
        // place, and any phase other than b, m or e plays as cancelled.
        while (std::getline(steps, step, ',')) {
            std::stringstream words(step);
            std::string phase, place;
            words >> phase >> place;
            const KSPoint at = places.at(place);
            if (phase == "b")
                finger.began(at.x, at.y);
            else if (phase == "m")
                finger.moved(at.x, at.y);
            else if (phase == "e")
                finger.ended(at.x, at.y);
            else
                finger.cancelled(at.x, at.y);
        }
    }

    Target* target = nullptr;
    KSScene* scene = nullptr;
    BackgroundLayer* background = nullptr;
    KSMenu* menu = nullptr;
    KSMenuItemSprite* a = nullptr;
    KSMenuItemSprite* b = nullptr;
    KSMenuItemSprite* c = nullptr;
    TouchScript finger;
};

} // namespace

TEST_F(MenuTest, TouchScriptsActivateExactlyTheExpectedItems)
{
    struct Case {
        const char* script;
        std::vector<int> activated;
        int backgroundTouches;
    };
    // When the finger moves, the menu follows the item under it. "m B, e B" therefore activates B,
    // and "m off, m A, e A" deselects A and then selects it again before ending.
    const Case cases[] = {
        {"b A, e A", {1}, 0},
        {"b cornerA, e cornerA", {1}, 0},
        {"b A, m off, e off", {}, 0},
        {"b A, m B, e B", {2}, 0},
        {"b A, m off, m A, e A", {1}, 0},
        {"b A, c A", {}, 0},
        {"b C, e C", {}, 1},  // disabled: never found, the touch falls through
        {"b off, e off", {}, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.script);
        target->activated.clear();
        background->began = 0;
        play(test.script);
        EXPECT_EQ(target->activated, test.activated);
        EXPECT_EQ(background->began, test.backgroundTouches);
        // After every script the menu must be waiting with nothing selected, so one case cannot
        // leak into the next.
        EXPECT_EQ(menu->getState(), kKSMenuStateWaiting);
        EXPECT_EQ(menu->getSelectedItem(), nullptr);
        EXPECT_FALSE(a->isSelected());
        EXPECT_FALSE(b->isSelected());
    }
}

TEST_F(MenuTest, PressedButtonShowsItsSelectedImageUntilTheFingerLeaves)
{
    play("b A");
    EXPECT_TRUE(a->isSelected());
    // While pressed, only the selected image shows; moving off swaps back while the menu keeps
    // tracking.
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    play("m off");
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(a->getNormalImage()->isVisible());
    EXPECT_FALSE(a->getSelectedImage()->isVisible());
    EXPECT_EQ(menu->getState(), kKSMenuStateTrackingTouch);
    // Ends the touch so the menu returns to waiting.
    play("e off");
}

TEST_F(MenuTest, MenuFollowsOneTouchAndIsAskedFirst)
{
    auto* handler = dynamic_cast<KSTargetedTouchHandler*>(
        m_director->getTouchDispatcher()->findHandler(menu));
    ASSERT_NE(handler, nullptr);
    // The menu's targeted handler must use priority -128 and swallow touches.
    EXPECT_EQ(handler->getPriority(), -128);
    EXPECT_TRUE(handler->isSwallowsTouches());

    play("b A");
    // The second script, made with 1, begins a touch while the first is held; it reaches the
    // background instead of the menu.
    TouchScript second(1);
    second.began(480, 320);
    EXPECT_EQ(background->began, 1) << "a second finger is not claimed by the menu";
    second.ended(480, 320);
    play("e A");
    EXPECT_THAT(target->activated, ElementsAre(1));
}

TEST_F(MenuTest, HiddenOrDisabledMenuIgnoresTouches)
{
    menu->setEnabled(false);
    play("b A, e A");
    menu->setEnabled(true);
    KSLayer* parent = KSLayer::create();
    scene->addChild(parent);
    menu->retain();
    menu->removeFromParent();
    parent->addChild(menu);
    menu->release();
    parent->setVisible(false);
    play("b A, e A");
    EXPECT_THAT(target->activated, IsEmpty());
    // Both plays fall through, once because the menu is disabled and once because its parent is
    // hidden.
    EXPECT_EQ(background->began, 2);
}

TEST_F(MenuTest, RemovingThePressedButtonWhileHeldActivatesNothing)
{
    // The same press-remove-release sequence runs once removing one child and once removing all of
    // them.
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "removeAllChildren" : "removeChild");
        KSMenuItemSprite* item = all ? a : b;
        play(all ? "b A" : "b B");
        ASSERT_EQ(menu->getSelectedItem(), item);
        if (all)
            menu->removeAllChildren();
        else
            menu->removeChild(item);
        play(all ? "e A" : "e B");
        EXPECT_THAT(target->activated, IsEmpty());
        EXPECT_EQ(menu->getState(), kKSMenuStateWaiting);
        EXPECT_EQ(menu->getSelectedItem(), nullptr);
    }
}

TEST_F(MenuTest, HandlerMayRemoveItsOwnButton)
{
    // The handler removes its own button during activation; B still works afterwards.
    target->then = [](KSMenuItem* item) { item->removeFromParent(); };
    play("b A, e A");
    EXPECT_THAT(target->activated, ElementsAre(1));
    EXPECT_EQ(menu->getChildByTag(1), nullptr);
    play("b B, e B");
    EXPECT_THAT(target->activated, ElementsAre(1, 2));
}

TEST_F(MenuTest, HandlerMayRemoveTheWholeMenu)
{
    target->then = [this](KSMenuItem*) { menu->removeFromParent(); };
    play("b B, e B");
    EXPECT_THAT(target->activated, ElementsAre(2));
    // One frame passes before the next touch, which then finds no menu and reaches the background.
    frame();
    play("b B, e B");
    EXPECT_THAT(target->activated, ElementsAre(2));
    EXPECT_EQ(background->began, 1);
}

TEST_F(MenuTest, HandlerMayReplaceTheScene)
{
    target->then = [this](KSMenuItem*) {
        scene->removeAllChildren();
        m_director->replaceScene(KSScene::create());
    };
    play("b A, e A");
    // Two frames let the scene replacement take effect before the running scene is checked.
    frame();
    frame();
    EXPECT_THAT(target->activated, ElementsAre(1));
    EXPECT_NE(m_director->getRunningScene(), scene);
}

TEST_F(MenuTest, ItemsTakeZOrderByIndexAndTheEarlierOfTwoOverlappingWins)
{
    EXPECT_EQ(a->getZOrder(), 0);
    EXPECT_EQ(b->getZOrder(), 1);
    EXPECT_EQ(c->getZOrder(), 2);
    // B now spans menu x -230 to -130 and overlaps A's -250 to -150; the touch at -200 hits both,
    // and A, with z order 0, wins.
    b->setPosition(KSPoint(-180.0f, 0.0f));
    play("b A, e A");
    EXPECT_THAT(target->activated, ElementsAre(1));
}

TEST_F(MenuTest, SelectedImageIsCentredAndScaled)
{
    for (const float scale : {1.2f, 1.0f}) {
        KSNode* selected = image(100, 40, KSPoint(0.5f, 0.5f));
        KSMenuItemSprite* item = KSMenuItemSprite::create(image(100, 40), selected, nullptr, target,
                                                          menu_selector(Target::onItem), scale);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getContentSize().width, 100.0f);
        EXPECT_EQ(item->getContentSize().height, 40.0f);
        // With its centre anchor, the selected image sits at the centre (50, 20) of the 100 x 40
        // item, and its bounding box grows by the scale.
        EXPECT_EQ(selected->getPosition().x, 50.0f);
        EXPECT_EQ(selected->getPosition().y, 20.0f);
        const KSRect box = selected->boundingBox();
        EXPECT_FLOAT_EQ(box.size.width, 100.0f * scale);
        EXPECT_FLOAT_EQ(box.size.height, 40.0f * scale);
    }
    KSMenuItemSprite* twoImages = KSMenuItemSprite::create(image(100, 40), image(100, 40), target,
                                                           menu_selector(Target::onItem));
    // Without an explicit scale, the selected image gets 1.2.
    EXPECT_FLOAT_EQ(twoImages->getSelectedImage()->getScale(), 1.2f);
    EXPECT_EQ(twoImages->getChildByTag(KSMenuItemSprite::kNormalTag), twoImages->getNormalImage());
    EXPECT_EQ(twoImages->getChildByTag(KSMenuItemSprite::kSelectedTag), twoImages->getSelectedImage());
}

TEST_F(MenuTest, DisabledImageShowsOnlyWhenThereIsOne)
{
    // C is disabled and has a disabled image, so only that image is visible.
    EXPECT_FALSE(c->getNormalImage()->isVisible());
    EXPECT_FALSE(c->getSelectedImage()->isVisible());
    EXPECT_TRUE(c->getDisabledImage()->isVisible());

    KSMenuItemSprite* plain = KSMenuItemSprite::create(image(10, 10), image(10, 10), target,
                                                       menu_selector(Target::onItem));
    plain->setEnabled(false);
    // With no disabled image, the normal one stays visible.
    EXPECT_TRUE(plain->getNormalImage()->isVisible());
    plain->activate();
    EXPECT_THAT(target->activated, IsEmpty()) << "a disabled item does nothing when activated";
}

TEST_F(MenuTest, ImageSettersKeepTheChildrenConsistent)
{
    KSNode* selected = a->getSelectedImage();
    // Setting the same selected image again, and reusing the normal image as the disabled one,
    // must keep exactly three children with the right parent.
    a->setSelectedImage(selected);
    a->setDisabledImage(a->getNormalImage());
    EXPECT_EQ(a->getSelectedImage(), selected);
    EXPECT_EQ(selected->getParent(), a);
    EXPECT_EQ(a->getChildren()->count(), 3u);

    KSNode* other = image(60, 30);
    a->setNormalImage(other);
    // The item's content size follows the new normal image, which also takes the normal tag.
    EXPECT_EQ(a->getContentSize().width, 60.0f);
    EXPECT_EQ(a->getChildByTag(KSMenuItemSprite::kNormalTag), other);
    EXPECT_EQ(a->getChildren()->count(), 3u);
    // Without a normal image no item is created.
    EXPECT_EQ(KSMenuItemSprite::create(nullptr, nullptr, target, menu_selector(Target::onItem)), nullptr);
}
