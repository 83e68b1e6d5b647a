#pragma once

#include "screens/CommonDlg.h"

#include "nodes/KSMenuItem.h"

namespace kestrel {
class KSEvent;
class KSSprite;
class KSTouch;
} // namespace kestrel

// The not-enough-stones notice: shows what was wanted and offers the store
// product that brings it instead. While it is open the data model's busy
// flag blocks every dialog's close button, and it swallows every touch
// before the dialogs below it.
class NoStoneDlg : public CommonDlg {
public:
    // Who opened it.
    enum Owner { kShopOwner = 0, kStoneToPropOwner = 1, kLivesOwner = 2, kWheelOwner = 3 };
    // What was wanted.
    enum Kind { kSmallPack = 0, kStones = 1, kLargePack = 2, kGirlFigure = 3, kFatFigure = 4, kOldFigure = 5 };
    static constexpr int kOkTag = 1000;
    static constexpr int kCancelTag = 1001;
    // The owner's store link (kept by the owner for later notices).
    static constexpr int kStoreLinkTag = 888888;
    static constexpr int kTouchPriority = 0;

    static NoStoneDlg* create();
    // The store product the OK button buys for a kind; 0 for none.
    static int productFor(int kind);

    // OK (tag 1000, the caption given) and cancel (tag 1001) at the bottom of
    // a notice frame, in a menu at z 99.
    static void addConfirmButtons(kestrel::KSSprite* frame, kestrel::KSObject* target,
                                  kestrel::SEL_MenuHandler selector, const char* okCaption);

    // Called right after the notice was added to its owner.
    void setOwner(CommonDlg* owner, int ownerKind);
    // Kinds 0 to 5 add their pictures; other values are ignored.
    void setKind(int kind);
    int getKind() const { return m_kind; }
    int getOwnerKind() const { return m_ownerKind; }

    void initContent() override;
    void refreshStones() override {}
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void ksTouchEnded(kestrel::KSTouch*, kestrel::KSEvent*) override {}

    void onButton(kestrel::KSObject* sender);

private:
    NoStoneDlg() = default;

    CommonDlg* m_owner = nullptr;
    int m_ownerKind = -1;
    int m_kind = -1;
};
