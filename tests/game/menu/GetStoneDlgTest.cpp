/*
 * Tests the stone-reward dialog: which picture it shows for each reason code, and where that
 * picture sits on the frame between the ribbon and the separator line. It also checks that the
 * dialog swallows taps and that OK clears the model's modal flag. SetUp shows a scene holding a
 * TouchProbe layer at touch priority 11, so any tap the dialog lets through is counted on the
 * probe. Each test creates the dialog with GetStoneDlg::create. It then either inspects the dialog
 * directly or adds it to that scene and drives taps through the fixture's player.
 */
#include "MenuFixture.h"

#include "menu/GetStoneDlg.h"

#include "base/KSArray.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSLayer.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"

using namespace kestrel;

namespace {

// Counts the touches that reach priority 11, below the dialog.
class TouchProbe : public KSLayer {
public:
    void registerWithTouchDispatcher() override
    {
        // The third argument claims each touch the probe receives, so touches counts exactly the
        // taps that reached priority 11 unclaimed.
        KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 11, true);
    }
    bool ksTouchBegan(KSTouch*, KSEvent*) override
    {
        ++touches;
        return true;
    }
    int touches = 0;
};

class GetStoneDlgTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        startScreens();
        screen = KSScene::create();
        probe = new TouchProbe();
        probe->init();
        probe->autorelease();
        // Touch is enabled before the scene is shown, so the layer registers with the dispatcher
        // once it runs.
        probe->setTouchEnabled(true);
        screen->addChild(probe);
        show(screen);
    }
    static bool shows(KSSprite* sprite, const char* frame)
    {
        // Compares the sprite's displayed frame with the cached frame of that name, not with a
        // texture file.
        return sprite->isFrameDisplayed(KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame));
    }
    // The frame's picture showing that sprite frame, or null.
    static KSSprite* pictureShowing(KSNode* frame, const char* name)
    {
        KSObject* item = nullptr;
        // Only direct children of the frame are scanned, and the first matching sprite is
        // returned; nested sprites are never found.
        KS_ARRAY_FOREACH(frame->getChildren(), item)
        {
            auto* sprite = dynamic_cast<KSSprite*>(item);
            if (sprite && shows(sprite, name))
                return sprite;
        }
        return nullptr;
    }

    KSScene* screen = nullptr;
    TouchProbe* probe = nullptr;
};

TEST_F(GetStoneDlgTest, PictureFollowsTheReason)
{
    GetStoneDlg* notice = GetStoneDlg::create();
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(notice->getPicture(), nullptr);
    // A freshly created dialog already shows the same picture that reason 1 gives.
    EXPECT_TRUE(shows(notice->getPicture(), "toweibo_getstone_rate.png"));
    notice->setPicture(0);
    // Reasons 0 and 2 both map to the same second picture; of the reasons checked, only 1 gives
    // the rate picture.
    EXPECT_TRUE(shows(notice->getPicture(), "toweibo_getstone_weibo.png"));
    notice->setPicture(2);
    EXPECT_TRUE(shows(notice->getPicture(), "toweibo_getstone_weibo.png"));
    notice->setPicture(1);
    EXPECT_TRUE(shows(notice->getPicture(), "toweibo_getstone_rate.png"));
    // On the frame at its stated point.
    EXPECT_EQ(notice->getPicture()->getParent(), notice->getFrame());
    // The coordinates are in the frame's own space, because the picture's parent is the frame.
    EXPECT_FLOAT_EQ(notice->getPicture()->getPosition().x, 398);
    EXPECT_FLOAT_EQ(notice->getPicture()->getPosition().y, 272);
}

// Both reasons' pictures fit between the ribbon and the separator, so their
// text clears the line.
TEST_F(GetStoneDlgTest, ReasonPictureSitsBetweenTheRibbonAndTheSeparator)
{
    GetStoneDlg* notice = GetStoneDlg::create();
    ASSERT_NE(notice, nullptr);
    KSSprite* ribbon = pictureShowing(notice->getFrame(), "nostone_top.png");
    KSSprite* line = pictureShowing(notice->getFrame(), "sepline_s.png");
    ASSERT_NE(ribbon, nullptr);
    ASSERT_NE(line, nullptr);
    // Reasons 0 and 1 between them cover both pictures.
    for (int reason : {0, 1}) {
        notice->setPicture(reason);
        // boundingBox is in parent space, and the three boxes compare directly only because the
        // picture, ribbon and line are all direct children of the frame.
        const KSRect picture = notice->getPicture()->boundingBox();
        EXPECT_GE(picture.getMinY(), line->boundingBox().getMaxY()) << reason;
        EXPECT_LE(picture.getMaxY(), ribbon->boundingBox().getMinY()) << reason;
    }
}

TEST_F(GetStoneDlgTest, SwallowsTouchesAndOkClearsTheModalFlag)
{
    GetStoneDlg* notice = GetStoneDlg::create();
    // z 9998 puts the dialog above the probe, and frame() advances once so the dialog is running
    // before taps are played.
    screen->addChild(notice, 9998);
    frame();
    // Both taps are far from OK and both are swallowed, so the probe stays at 0 and the dialog
    // stays attached.
    play("tap 100 100\ntap 880 600\n");
    EXPECT_EQ(probe->touches, 0);
    EXPECT_EQ(notice->getParent(), screen);
    EXPECT_TRUE(model->modalFlag);
    // OK sits at (0.5, 0.31) of the frame, centred on the design area.
    const KSSize box = notice->getFrame()->boundingBox().size;
    // The frame is centred on the 960 x 640 design area, so OK sits at x = 480 - w/2 + 0.5w = 480
    // and y = 320 - h/2 + 0.31h = 320 - 0.19h. For example, h = 400 gives y = 244.
    const float x = 480 - box.width / 2 + 0.5f * box.width, y = 320 - box.height / 2 + 0.31f * box.height;
    // OK detaches the dialog. The retain keeps it alive for the getParent check that follows, and
    // the later release balances it.
    notice->retain();
    player().tap(x, y);
    EXPECT_EQ(notice->getParent(), nullptr);
    EXPECT_FALSE(model->modalFlag);
    notice->release();
    // With the dialog gone, the same kind of tap now reaches the probe.
    play("tap 100 100\n");
    EXPECT_EQ(probe->touches, 1);
}

TEST_F(GetStoneDlgTest, OkClearsTheFlagEvenWhenAnotherDialogSetIt)
{
    GetStoneDlg* lower = GetStoneDlg::create();
    // The lower dialog stays attached at z 100 while the top one is closed.
    screen->addChild(lower, 100);
    GetStoneDlg* notice = GetStoneDlg::create();
    screen->addChild(notice, 9998);
    frame();
    // Calling onOk directly on the top dialog clears the shared flag, even though the lower dialog
    // remains on screen.
    notice->onOk(nullptr);
    EXPECT_FALSE(model->modalFlag);
}

} // namespace
