/*
 * Tests CommonDlg through TestDlg, a subclass that logs each overridden hook it runs and finds its
 * close button by walking the frame's children. Each test opens dialogs at z 100 on a fresh 960 x
 * 640 scene and reads the results through the dialog's getters and the shared model. It checks
 * frame pictures and close-button placement, the close rules, battle timers, stacked dialogs, the
 * back key and dialogs dropped along with their screen. shows() compares the parent with the
 * screen, so a dialog that has been removed reads as closed.
 */
#include "ScreensFixture.h"

#include "screens/CommonDlg.h"

#include "base/KSArray.h"

#include "core/KSKeypadDispatcher.h"
#include "core/KSScheduler.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItem.h"
#include "nodes/KSScene.h"
#include "save/UsersData.h"
#include "sprites/KSSprite.h"

namespace {

class TestDlg : public CommonDlg {
public:
    // Two-step creation: a failed initWithFrame deletes the object and returns nullptr; otherwise
    // the dialog is autoreleased, so the screen's addChild keeps it alive.
    static TestDlg* create(int kind)
    {
        auto* dialog = new TestDlg();
        if (!dialog->initWithFrame(kind)) {
            delete dialog;
            return nullptr;
        }
        dialog->autorelease();
        return dialog;
    }
    // Each hook appends its name, so a test can check which hooks ran on open and in what order.
    void loadResources() override { log.push_back("resources"); }
    void initContent() override { log.push_back("content"); }
    void refreshStones() override { log.push_back("stones"); }

    kestrel::KSMenuItem* closeButton()
    {
        kestrel::KSSprite* frame = getFrame();
        if (!frame)
            return nullptr;
        // The close button's menu is the KSMenu child of the frame at z-order 99; with no frame or
        // no such menu there is no button.
        auto* menu = dynamic_cast<kestrel::KSMenu*>(frameChildAtZ(frame, 99));
        // The child tagged kCloseTag is cast without a check; a menu without that tag gives
        // nullptr.
        return menu ? static_cast<kestrel::KSMenuItem*>(menu->getChildByTag(kCloseTag)) : nullptr;
    }

    std::vector<std::string> log;

private:
    static kestrel::KSNode* frameChildAtZ(kestrel::KSNode* frame, int z)
    {
        kestrel::KSArray* children = frame->getChildren();
        // A frame with no children has a null array, and the loop's guard stops before the first
        // index.
        for (uint32_t i = 0; children && i < children->count(); ++i) {
            auto* child = static_cast<kestrel::KSNode*>(children->objectAtIndex(i));
            // Both the z-order and the type must match, so a non-menu node at z 99 is skipped.
            if (child->getZOrder() == z && dynamic_cast<kestrel::KSMenu*>(child))
                return child;
        }
        return nullptr;
    }
};

class CommonDlgTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        startDirector(960, 640);
        screen = kestrel::KSScene::create();
        director->runWithScene(screen);
        // One frame lets the director enter the scene before any dialog is added.
        frame();
    }

    TestDlg* open(int kind)
    {
        TestDlg* dialog = TestDlg::create(kind);
        if (dialog)
            screen->addChild(dialog, 100);
        return dialog;
    }

    bool shows(TestDlg* dialog) const { return dialog->getParent() == screen; }

    kestrel::KSScene* screen = nullptr;
};

TEST_F(CommonDlgTest, FrameKindsPlaceTheirPictureAndCloseButton)
{
    struct Case {
        int kind;
        const char* picture;
        bool closeButton;
        float closeX;
        float closeY;
    } cases[] = {
        {0, "woodbg_notice.png", true, 0.937f * 400, 0.85f * 300},
        {1, "woodbg_notice.png", false, 0, 0},
        {2, "woodbg_tab.png", true, 0.937f * 500, 0.855f * 360},
        {3, "woodbg_title.png", true, 0.937f * 480, 0.896f * 400},
        {4, "shop_mainbg.png", true, 0.942f * 500, 0.815f * 500},
        {5, nullptr, false, 0, 0},
    };
    kestrel::KSSpriteFrameCache* frames = kestrel::KSSpriteFrameCache::sharedSpriteFrameCache();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TestDlg* dialog = open(c.kind);
        ASSERT_NE(dialog, nullptr);
        // Opening runs only loadResources, then initContent; refreshStones is not expected.
        EXPECT_EQ(dialog->log, (std::vector<std::string>{"resources", "content"}));
        EXPECT_EQ(dialog->getFrameKind(), c.kind);
        if (!c.picture) {
            EXPECT_EQ(dialog->getFrame(), nullptr);
        } else {
            ASSERT_NE(dialog->getFrame(), nullptr);
            EXPECT_TRUE(dialog->getFrame()->isFrameDisplayed(frames->spriteFrameByName(c.picture)));
            // Every framed kind centres its picture on the 960 x 640 design area.
            EXPECT_EQ(dialog->getFrame()->getPosition().x, 480.0f);
            EXPECT_EQ(dialog->getFrame()->getPosition().y, 320.0f);
            EXPECT_EQ(dialog->getFrame()->getZOrder(), 1);
        }
        kestrel::KSMenuItem* close = dialog->closeButton();
        // The expected positions are written as a fraction times a length; for example, kind 0
        // gives 0.937 * 400 = 374.8 and 0.85 * 300 = 255.
        EXPECT_EQ(close != nullptr, c.closeButton);
        if (close) {
            EXPECT_FLOAT_EQ(close->getPosition().x, c.closeX);
            EXPECT_FLOAT_EQ(close->getPosition().y, c.closeY);
        }
        // The dim covers the design area below everything else.
        bool dimmed = false;
        kestrel::KSArray* children = dialog->getChildren();
        for (uint32_t i = 0; i < children->count(); ++i) {
            auto* dim = dynamic_cast<kestrel::KSLayerColor*>(static_cast<kestrel::KSNode*>(children->objectAtIndex(i)));
            // The dim is recognised by three things together: z -2, opacity 178 and the full
            // design width of 960.
            if (dim && dim->getZOrder() == -2 && dim->getOpacity() == 178 && dim->getContentSize().width == 960.0f)
                dimmed = true;
        }
        EXPECT_TRUE(dimmed);
        // Each kind is removed before the next is opened, so every case starts with no other
        // dialog.
        dialog->removeFromParentAndCleanup(true);
    }
}

TEST_F(CommonDlgTest, CloseButtonRules)
{
    TestDlg* dialog = open(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(model->modalFlag);
    kestrel::KSMenuItem* close = dialog->closeButton();
    ASSERT_NE(close, nullptr);

    kestrel::KSNode* stranger = kestrel::KSNode::create();
    stranger->setTag(99);
    // A sender that is not the close button leaves the dialog open.
    dialog->onCloseButton(stranger);
    EXPECT_TRUE(shows(dialog));

    // Each blocking flag is cleared right after its check, so each condition is tested on its own.
    model->modalDialogOpen = true;
    dialog->onCloseButton(close);
    EXPECT_TRUE(shows(dialog));
    model->modalDialogOpen = false;

    dialog->setCloseLocked(true);
    dialog->onCloseButton(close);
    EXPECT_TRUE(shows(dialog));
    dialog->setCloseLocked(false);

    sound.effects.clear();
    // A real activation closes the dialog, clears modalFlag and plays exactly one sound.
    close->activate();
    EXPECT_FALSE(shows(dialog));
    EXPECT_FALSE(model->modalFlag);
    ASSERT_EQ(sound.effects.size(), 1u);
    EXPECT_EQ(sound.effects[0], "Music/Items/MenuSelect.mp3");
}

TEST_F(CommonDlgTest, ResumeOnCloseDecidesTheBattleTimers)
{
    kestrel::KSScheduler* scheduler = director->getScheduler();
    for (bool resume : {true, false}) {
        SCOPED_TRACE(resume);
        // Timers are paused before every open, so the result shows only what resumeOnClose did:
        // true clears the pause and false keeps it.
        scheduler->m_bPauseTimers = 1;
        TestDlg* dialog = open(3);
        dialog->resumeOnClose = resume;
        dialog->onCloseButton(dialog->closeButton());
        EXPECT_EQ(scheduler->m_bPauseTimers != 0, !resume);
    }
    // The pause is cleared so later tests do not start with paused timers.
    scheduler->m_bPauseTimers = 0;
}

TEST_F(CommonDlgTest, StackedDialogKeepsTheModalFlagUntilTheLowerOneCloses)
{
    TestDlg* shop = open(4);
    TestDlg* purchase = open(0);
    purchase->onCloseButton(purchase->closeButton());
    EXPECT_FALSE(shows(purchase));
    // Closing the upper dialog keeps the flag, because the shop below it is still open.
    EXPECT_TRUE(model->modalFlag);
    shop->keyBackClicked();
    EXPECT_FALSE(shows(shop));
    EXPECT_FALSE(model->modalFlag);
    EXPECT_EQ(CommonDlg::openDialogCount(), 0);
}

// One press of the back key answers like one touch on the top-most close
// button: the dialogs below, a locked dialog and a dialog without a close
// button stay.
TEST_F(CommonDlgTest, BackKeyReachesOnlyTheTopMostDialog)
{
    kestrel::KSKeypadDispatcher* keypad = director->getKeypadDispatcher();
    auto pressBack = [&] {
        keypad->dispatchKeypadMSG(kestrel::kTypeBackClicked);
        frame();
    };
    TestDlg* shop = open(4);
    TestDlg* notice = open(0);
    // Closing removes a dialog from its parent, which may free it; the extra retain keeps the
    // pointer valid for shows().
    shop->retain();
    notice->retain();
    frame();
    // Each press closes only the top dialog: the notice goes and the shop stays.
    pressBack();
    EXPECT_FALSE(shows(notice));
    EXPECT_TRUE(shows(shop));
    EXPECT_TRUE(model->modalFlag);

    shop->setCloseLocked(true);
    pressBack();
    EXPECT_TRUE(shows(shop));
    shop->setCloseLocked(false);
    model->modalDialogOpen = true;
    pressBack();
    EXPECT_TRUE(shows(shop));
    model->modalDialogOpen = false;

    // Kind 1 has no close button, so back leaves it open and it also shields the shop below it.
    TestDlg* plain = open(1);
    plain->retain();
    frame();
    pressBack();
    EXPECT_TRUE(shows(plain));
    EXPECT_TRUE(shows(shop));
    // This removal is done by hand, and the release balances the retain above.
    plain->removeFromParentAndCleanup(true);
    plain->release();
    frame();
    pressBack();
    EXPECT_FALSE(shows(shop));
    EXPECT_FALSE(model->modalFlag);
    // These releases balance the retains taken at the start.
    shop->release();
    notice->release();
}

TEST_F(CommonDlgTest, DialogDroppedWithItsScreenGivesUpTheModalFlag)
{
    open(2);
    EXPECT_TRUE(model->modalFlag);
    director->replaceScene(kestrel::KSScene::create());
    // The old screen is gone, so the fixture's pointer is cleared.
    screen = nullptr;
    frame();
    // The dialog goes only once the director has swapped scenes; the count and the flag are
    // checked after two frames.
    frame();
    EXPECT_EQ(CommonDlg::openDialogCount(), 0);
    EXPECT_FALSE(model->modalFlag);
}

} // namespace
