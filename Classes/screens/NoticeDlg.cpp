/*
 * Builds the notice on the plain notice frame. initWithFrame draws the frame, then initContent
 * puts the text and an OK button on it, and OK closes the dialog through CommonDlg::close.
 */
#include "screens/NoticeDlg.h"

#include "CPlatfromSizeAdapter.h"

#include "nodes/KSLabelTTF.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "nodes/KSScene.h"
#include "sprites/KSSprite.h"

using namespace kestrel;

NoticeDlg* NoticeDlg::create(const std::string& text)
{
    auto* dialog = new NoticeDlg(text);
    if (!dialog->initWithFrame(kPlainNoticeFrame)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

void NoticeDlg::showOn(KSScene* scene, const std::string& text)
{
    // A null scene or a failed create leaves nothing shown.
    NoticeDlg* notice = scene ? create(text) : nullptr;
    if (!notice)
        return;
    CPlatfromSizeAdapter::sharedAdapter()->adaptLayer(notice);
    // Z 10000 keeps the notice above the ShieldLayer bars at 6000 to 6003.
    scene->addChild(notice, 10000);
}

void NoticeDlg::initContent()
{
    KSSprite* frame = getFrame();
    // Without a frame, the dialog gets no text and no button.
    if (!frame)
        return;
    const KSSize size = frame->getContentSize();
    const float f = CPlatfromSizeAdapter::sharedAdapter()->artFactor();
    if (KSLabelTTF* label = KSLabelTTF::create(m_text.c_str(), "WenQuanYi Micro Hei", 34 * f)) {
        label->setColor(ksColor3B{90, 50, 20});
        label->setPosition(KSPoint(size.width / 2, size.height * 0.6f));
        frame->addChild(label, 2);
    }
    KSSprite* up = KSSprite::createWithSpriteFrameName("btn_blue_m.png");
    KSSprite* down = KSSprite::createWithSpriteFrameName("btn_blue_m_pressed.png");
    if (!up || !down)
        return;
    // Both button images get the caption, so it shows in the pressed state too.
    for (KSSprite* image : {up, down}) {
        if (KSSprite* caption = KSSprite::createWithSpriteFrameName("btn_blue_m_ok.png")) {
            caption->setAnchorPoint(KSPoint(0, 0));
            image->addChild(caption);
        }
    }
    KSMenuItemSprite* ok = KSMenuItemSprite::create(up, down, nullptr, this, menu_selector(NoticeDlg::onOk), 1.0f);
    if (!ok)
        return;
    ok->setTag(kOkTag);
    ok->setPosition(KSPoint(size.width / 2, size.height * 0.25f));
    if (KSMenu* menu = KSMenu::create(ok, nullptr)) {
        // With the menu at the origin, the item's position is in the frame's own coordinates:
        // centred, a quarter of the way up.
        menu->setPosition(KSPoint(0, 0));
        frame->addChild(menu, 99);
    }
}

void NoticeDlg::onOk(KSObject*)
{
    close();
}
