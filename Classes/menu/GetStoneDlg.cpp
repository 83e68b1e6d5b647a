/*
 * Builds a CommonDlg notice on the notice frame. initContent lays out a header, a reason picture
 * that can be swapped and an OK button. setPicture switches that picture between two frames, and
 * onOk hides and detaches the dialog and leaves modal mode.
 */
#include "menu/GetStoneDlg.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "menu/MenuKit.h"

#include "core/KSDirector.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"

using namespace kestrel;

GetStoneDlg* GetStoneDlg::create()
{
    auto* dialog = new GetStoneDlg();
    // A failed frame init deletes the dialog; otherwise it is autoreleased and the caller must add
    // it to a parent.
    if (!dialog->initWithFrame(kNoticeFrame)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

void GetStoneDlg::initContent()
{
    setTouchEnabled(true);
    KSSprite* frame = getFrame();
    if (!frame)
        return;
    const float f = CPlatfromSizeAdapter::sharedAdapter()->artFactor();
    // Placed on the frame, in its own space.
    auto place = [&](const char* name, float x, float y) {
        KSSprite* picture = KSSprite::createWithSpriteFrameName(name);
        if (picture) {
            picture->setPosition(KSPoint(x * f, y * f));
            frame->addChild(picture, 2);
        }
        return picture;
    };
    place("nostone_top.png", 401, 418);
    m_picture = place("toweibo_getstone_rate.png", 398, 272);
    place("sepline_s.png", 401, 210);
    KSMenuItemSprite* ok = MenuKit::button("btn_blue_m.png", "btn_blue_m_pressed.png", "btn_blue_m_ok.png", this,
                                           menu_selector(GetStoneDlg::onOk), kOkTag, 1.0f);
    if (!ok)
        return;
    const KSSize box = frame->boundingBox().size;
    // Placed relative to the frame's bounding box, halfway across and 31 percent up, so it follows
    // the frame's size rather than the art factor.
    ok->setPosition(KSPoint(0.5f * box.width, 0.31f * box.height));
    if (KSMenu* menu = KSMenu::create(ok, nullptr)) {
        menu->setPosition(KSPoint(0, 0));
        frame->addChild(menu, 99);
    }
}

void GetStoneDlg::setPicture(int which)
{
    const char* name = which == kRatingPicture  ? "toweibo_getstone_rate.png"
                       : which == kLoginPicture ? "toweibo_getstone_weibo.png"
                                                : nullptr;
    // Leaves the picture unchanged for values other than the two enum ids, or when initContent has
    // not created it; a frame missing from the cache is ignored too.
    if (!name || !m_picture)
        return;
    if (KSSpriteFrame* frame = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name))
        m_picture->setDisplayFrame(frame);
}

void GetStoneDlg::registerWithTouchDispatcher()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool GetStoneDlg::ksTouchBegan(KSTouch*, KSEvent*)
{
    return true;
}

void GetStoneDlg::onOk(KSObject*)
{
    setVisible(false);
    setTouchEnabled(false);
    DataModel::getModel()->playEffect(kCloseSound);
    // Retains across removal so that leaveModal, the flag write and release all run while the
    // dialog is still alive.
    retain();
    removeFromParentAndCleanup(true);
    leaveModal();
    // Closing clears the flag even when another dialog set it.
    DataModel::getModel()->modalFlag = false;
    release();
}

void GetStoneDlg::onExit()
{
    CommonDlg::onExit();
}
