/*
 * Runs the no-life notice. initContent puts a text picture holding two countdown labels, a
 * separator, and two captioned buttons in a menu. refreshCountdown finds the labels again by tag,
 * through the text picture, and writes the next star's minutes and seconds into them. onButton
 * opens LifeRequestDlg on this dialog's parent, with the tab chosen by the pressed button, then
 * removes this dialog and leaves modal mode.
 */
#include "dialogs/LifeLessDlg.h"

#include "data/DataModel.h"
#include "dialogs/DialogKit.h"
#include "dialogs/LifeRequestDlg.h"
#include "save/UsersData.h"

#include "core/KSDirector.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "sprites/KSSprite.h"

using namespace kestrel;

namespace {

// Effect id played by both buttons.
constexpr int kButtonSound = 13;

} // namespace

LifeLessDlg* LifeLessDlg::create()
{
    auto* dialog = new LifeLessDlg();
    if (!dialog->initWithFrame(kNoticeFrame)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

void LifeLessDlg::loadResources()
{
    // Touches are enabled while resources load, before initContent builds the content.
    setTouchEnabled(true);
}

void LifeLessDlg::registerWithTouchDispatcher()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool LifeLessDlg::ksTouchBegan(KSTouch*, KSEvent*)
{
    return true;
}

void LifeLessDlg::initContent()
{
    KSSprite* frame = getFrame();
    if (!frame)
        return;
    if (KSSprite* text = DialogKit::place(frame, "nolife_text.png", 396, 385, 2, kTextTag)) {
        const float f = DialogKit::artFactor();
        // The minutes label sits at x 213 and the seconds label at 259, in the text picture's
        // space. Both show "00" until refreshCountdown runs.
        const int tags[2] = {kMinutesTag, kSecondsTag};
        const float xs[2] = {213, 259};
        for (int i = 0; i < 2; ++i) {
            if (KSLabelAtlas* label = DialogKit::digits("00", "00")) {
                label->setAnchorPoint(KSPoint(0, 0));
                label->setPosition(KSPoint(xs[i] * f, 46 * f));
                text->addChild(label, 0, tags[i]);
            }
        }
        // Called only once the text picture carries kTextTag, since refreshCountdown looks it up
        // by that tag.
        refreshCountdown();
    }
    DialogKit::place(frame, "sepline_s.png", 401, 210, 2);

    const KSSize size = frame->getContentSize();
    KSMenu* menu = KSMenu::create();
    menu->setPosition(KSPoint(0, 0));
    // Z 99 keeps the buttons above the frame pictures, which use z 2.
    frame->addChild(menu, 99);
    struct ButtonArt {
        int tag;
        const char* normal;
        const char* pressed;
        const char* caption;
        float x;
    };
    // x is a fraction of the frame width: on a 600-wide frame, the buttons sit at 198 and 402,
    // both at 0.31 of the height.
    const ButtonArt buttons[] = {{kGetTag, "btn_blue_m.png", "btn_blue_m_pressed.png", "nolife_get.png", 0.33f},
                                 {kAskTag, "btn_green_m.png", "btn_green_m_pressed.png", "nolife_ask.png", 0.67f}};
    for (const ButtonArt& button : buttons) {
        KSSprite* normal = DialogKit::captioned(button.normal, button.caption);
        KSSprite* pressed = DialogKit::captioned(button.pressed, button.caption);
        // A button whose normal or pressed picture is missing is left out.
        if (!normal || !pressed)
            continue;
        KSMenuItemSprite* item = KSMenuItemSprite::create(normal, pressed, nullptr, this,
                                                          menu_selector(LifeLessDlg::onButton), 1.0f);
        item->setTag(button.tag);
        item->setPosition(KSPoint(button.x * size.width, 0.31f * size.height));
        menu->addChild(item);
    }
}

void LifeLessDlg::refreshCountdown()
{
    // Does nothing before initContent has added the text picture.
    KSNode* text = getFrame() ? getFrame()->getChildByTag(kTextTag) : nullptr;
    if (!text)
        return;
    int minutes = 0;
    int seconds = 0;
    DataModel::getModel()->usersData->getNextStarTime(minutes, seconds);
    // The tagged children are the labels from initContent. setNumber ignores a null label, and
    // "%02d" turns 5 into "05".
    DialogKit::setNumber(static_cast<KSLabelAtlas*>(text->getChildByTag(kMinutesTag)), "%02d", minutes);
    DialogKit::setNumber(static_cast<KSLabelAtlas*>(text->getChildByTag(kSecondsTag)), "%02d", seconds);
}

void LifeLessDlg::onButton(KSObject* sender)
{
    auto* button = dynamic_cast<KSNode*>(sender);
    KSNode* parent = getParent();
    if (!button || !parent)
        return;
    DataModel::getModel()->playEffect(kButtonSound);
    // The request dialog goes on the parent, so it outlives this dialog's removal. The Get button
    // opens the star tab; the other opens the unlimited page alone.
    if (LifeRequestDlg* request = LifeRequestDlg::create()) {
        parent->addChild(request, 99, LifeRequestDlg::kTag);
        request->setTab(button->getTag() == kGetTag ? LifeRequestDlg::kStarTab : LifeRequestDlg::kUnlimitedAlone);
    }
    // The extra retain keeps this object alive while removal drops the parent's reference, so
    // leaveModal still runs on a live object; release then lets it go.
    retain();
    setVisible(false);
    removeFromParentAndCleanup(true);
    leaveModal();
    release();
}
