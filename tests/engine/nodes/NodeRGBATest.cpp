/*
 * Checks how KSNodeRGBA passes opacity and colour down a three-level chain. A child's displayed
 * value is its own value times the parent's displayed value over 255, but only when the parent has
 * cascading on. It is refreshed whether the parent or the child is the one set.
 */
#include "SceneFixture.h"

#include "nodes/KSNodeRGBA.h"

using namespace kestrel;

using NodeRGBA = SceneFixture;

TEST_F(NodeRGBA, OpacityAndColourCascadeWhenBothEnable)
{
    KSNodeRGBA* parent = KSNodeRGBA::create();
    KSNodeRGBA* child = KSNodeRGBA::create();
    KSNodeRGBA* grandchild = KSNodeRGBA::create();
    parent->addChild(child);
    child->addChild(grandchild);

    // Cascading off: displayed equals set.
    parent->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);

    // The flag on a node decides whether it passes its displayed value down; the grandchild gets
    // 64 without its own flag.
    parent->setCascadeOpacityEnabled(true);
    child->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);  // 128 * 128 / 255 = 64.25
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);  // 64 * 255 / 255
    child->setOpacity(128);
    EXPECT_EQ(child->getOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);

    parent->setCascadeColorEnabled(true);
    child->setCascadeColorEnabled(true);
    child->setColor(ksColor3B{200, 100, 255});
    parent->setColor(ksColor3B{128, 255, 0});
    // Per channel child * parent / 255, truncated: 200 * 128 / 255 = 100.4 gives 100, 100 * 255 /
    // 255 = 100, 255 * 0 / 255 = 0.
    EXPECT_EQ(child->getDisplayedColor(), (ksColor3B{100, 100, 0}));
    EXPECT_EQ(child->getColor(), (ksColor3B{200, 100, 255}));
    // The grandchild's own colour is white, so it shows the child's displayed colour unchanged.
    EXPECT_EQ(grandchild->getDisplayedColor(), (ksColor3B{100, 100, 0}));

    // A parent without cascading counts as white and opaque.
    parent->setCascadeOpacityEnabled(false);
    child->setOpacity(100);
    EXPECT_EQ(child->getDisplayedOpacity(), 100);
}
