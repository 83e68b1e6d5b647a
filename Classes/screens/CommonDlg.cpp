/*
 * Shows a modal popup: a dim layer over the whole design area, a framed sprite chosen by frame
 * kind, and an optional close button on that frame. A static list of the open dialogs drives
 * DataModel's modalFlag, which stays set while any dialog is listed. The back key closes only the
 * dialog that topDialog() names, and at most once per director frame. close() and dismiss() both
 * take the dialog down, holding a reference to it meanwhile; only close() plays a sound and may
 * resume the scheduler's timers.
 */
#include "screens/CommonDlg.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"

#include "core/KSDirector.h"
#include "core/KSScheduler.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "sprites/KSSprite.h"

#include <algorithm>

using namespace kestrel;

// Dialogs that are in the modal state, in the order they entered it.
std::vector<CommonDlg*> CommonDlg::s_open;
// Director frame in which the back key last closed a dialog; -1 until the first time.
long CommonDlg::s_lastBackFrame = -1;

namespace {

struct FrameStyle {
    const char* picture;
    bool closeButton;
    float closeX; // fractions of the frame's size
    float closeY;
};

// Indexed by frame kind.
const FrameStyle kFrames[] = {
    {"woodbg_notice.png", true, 0.937f, 0.85f},
    {"woodbg_notice.png", false, 0.0f, 0.0f},
    {"woodbg_tab.png", true, 0.937f, 0.855f},
    {"woodbg_title.png", true, 0.937f, 0.896f},
    {"shop_mainbg.png", true, 0.942f, 0.815f},
};
// Kinds from 0 to kFrameCount - 1 are valid; buildFrame builds nothing for any other kind.
constexpr int kFrameCount = static_cast<int>(sizeof(kFrames) / sizeof(kFrames[0]));

} // namespace

CommonDlg::~CommonDlg()
{
    // Does nothing if close() or dismiss() already took the dialog off the list, because the
    // m_modal check stops it.
    leaveModal();
}

void CommonDlg::onEnterTransitionDidFinish()
{
    KSLayer::onEnterTransitionDidFinish();
}

void CommonDlg::onExit()
{
    // Children are removed with cleanup before the base layer's own exit steps run.
    removeAllChildrenWithCleanup(true);
    KSLayer::onExit();
}

void CommonDlg::enterModal()
{
    // The flag check keeps a dialog from being listed twice.
    if (m_modal)
        return;
    m_modal = true;
    s_open.push_back(this);
    DataModel::getModel()->modalFlag = true;
}

void CommonDlg::leaveModal()
{
    if (!m_modal)
        return;
    m_modal = false;
    // modalFlag is cleared only when the last listed dialog leaves; with two dialogs open, closing
    // one keeps it set.
    s_open.erase(std::remove(s_open.begin(), s_open.end(), this), s_open.end());
    if (s_open.empty())
        DataModel::getModel()->modalFlag = false;
}

bool CommonDlg::initWithFrame(int kind)
{
    if (!KSLayer::init())
        return false;
    setKeypadEnabled(true);
    enterModal();
    loadResources();
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const KSSize design = adapter->designSize;
    // Spans the whole design size at z -2, under the frame at z 1, so the scene behind is
    // darkened.
    if (KSLayerColor* dim = KSLayerColor::create(ksColor4B{0, 0, 0, kDimAlpha}, design.width, design.height))
        addChild(dim, -2);
    m_frameKind = kind;
    buildFrame(kind);
    if (m_frame) {
        m_frame->setPosition(KSPoint(design.width / 2, design.height / 2));
        addChild(m_frame, 1);
    }
    initContent();
    return true;
}

void CommonDlg::buildFrame(int kind)
{
    if (kind < 0 || kind >= kFrameCount)
        return;
    const FrameStyle& style = kFrames[kind];
    m_frame = KSSprite::createWithSpriteFrameName(style.picture);
    if (!m_frame)
        return;
    const KSSize size = m_frame->boundingBox().size;
    // The wooden ring under the close button. The shop's backing, in its own
    // sheet, is wider: it stands left of the button with its ring at its
    // right end, over the shop's pages.
    if (kind == kNoticeFrame) {
        if (KSSprite* ring = KSSprite::createWithSpriteFrameName("popup_close_frame.png")) {
            // Close positions are fractions of the frame; for a 400 by 300 notice frame the ring
            // sits at (374.8, 255).
            ring->setPosition(KSPoint(style.closeX * size.width, style.closeY * size.height));
            m_frame->addChild(ring, 0);
        }
    } else if (kind == kShopFrame) {
        if (KSSprite* backing = KSSprite::createWithSpriteFrameName("shop_close_bg.png")) {
            const float f = CPlatfromSizeAdapter::sharedAdapter()->artFactor();
            // A fixed design position, scaled by the adapter's art factor, rather than the style's
            // fractions.
            backing->setPosition(KSPoint(835 * f, 521 * f));
            m_frame->addChild(backing, 99);
        }
    }
    if (style.closeButton)
        addCloseButton(style.closeX * size.width, style.closeY * size.height);
}

void CommonDlg::addCloseButton(float x, float y)
{
    KSSprite* normal = KSSprite::createWithSpriteFrameName("popup_close.png");
    KSSprite* selected = KSSprite::createWithSpriteFrameName("popup_close.png");
    if (!normal || !selected)
        return;
    KSMenuItemSprite* item = KSMenuItemSprite::create(normal, selected, nullptr, this,
                                                      menu_selector(CommonDlg::onCloseButton),
                                                      KSMenuItemSprite::kDefaultSelectedScale);
    KSMenu* menu = item ? KSMenu::create(item, nullptr) : nullptr;
    if (!menu)
        return;
    item->setTag(kCloseTag);
    m_hasCloseButton = true;
    item->setPosition(KSPoint(x, y));
    menu->setPosition(KSPoint(0.0f, 0.0f));
    m_frame->addChild(menu, 99);
}

void CommonDlg::onCloseButton(KSObject* sender)
{
    KSNode* button = dynamic_cast<KSNode*>(sender);
    // Only the item tagged kCloseTag closes the dialog.
    if (!button || button->getTag() != kCloseTag)
        return;
    if (!mayClose())
        return;
    close();
}

bool CommonDlg::mayClose() const
{
    // Closing is refused while DataModel reports a modal dialog open or while this dialog is
    // close-locked.
    return !DataModel::getModel()->modalDialogOpen && !m_closeLocked;
}

void CommonDlg::keyBackClicked()
{
    // Every open dialog hears the key; a dialog that closed in this frame
    // has already answered it.
    const long frame = static_cast<long>(KSDirector::sharedDirector()->getTotalFrames());
    // Closes only when this dialog is the top one, no dialog has closed this frame, it has a close
    // button, and closing is allowed.
    if (topDialog() != this || frame == s_lastBackFrame || !m_hasCloseButton || !mayClose())
        return;
    s_lastBackFrame = frame;
    close();
}

void CommonDlg::dismiss()
{
    // Held so the dialog still exists for leaveModal() after its parent lets go.
    retain();
    removeFromParentAndCleanup(true);
    leaveModal();
    release();
}

void CommonDlg::dismissAllWithin(KSNode* root)
{
    if (!root)
        return;
    // Taking one down may free the dialogs inside it: hold them all first.
    std::vector<CommonDlg*> inside;
    // Walks each open dialog's parent chain and collects those that have root as an ancestor.
    for (CommonDlg* dialog : s_open) {
        for (KSNode* node = dialog->getParent(); node; node = node->getParent()) {
            if (node == root) {
                dialog->retain();
                inside.push_back(dialog);
                break;
            }
        }
    }
    // Taken down in reverse order, so the dialog opened last goes first.
    for (auto dialog = inside.rbegin(); dialog != inside.rend(); ++dialog) {
        (*dialog)->dismiss();
        (*dialog)->release();
    }
}

void CommonDlg::close()
{
    // The parent may hold the last reference.
    retain();
    setVisible(false);
    removeFromParentAndCleanup(true);
    if (resumeOnClose)
        KSDirector::sharedDirector()->getScheduler()->m_bPauseTimers = 0;
    DataModel::getModel()->playEffect(kCloseSound);
    leaveModal();
    release();
}
