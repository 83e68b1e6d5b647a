#pragma once

#include "screens/CommonDlg.h"

namespace kestrel {
class KSSprite;
class KSTouch;
class KSEvent;
} // namespace kestrel

// The notice that gems were given (the opener credits them first): a
// picture for the reason and an OK button. Swallows every touch.
class GetStoneDlg : public CommonDlg {
public:
    enum Picture { kLoginPicture = 0, kRatingPicture = 1 };
    static constexpr int kOkTag = 1000;
    static constexpr int kTouchPriority = 10;

    static GetStoneDlg* create();

    // 1 the rating picture, 0 the login picture; other values change nothing.
    void setPicture(int which);
    kestrel::KSSprite* getPicture() const { return m_picture; }

    void onExit() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void ksTouchEnded(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void registerWithTouchDispatcher() override;
    void initContent() override;
    void refreshStones() override {}
    void onOk(kestrel::KSObject* sender);

private:
    GetStoneDlg() = default;
    kestrel::KSSprite* m_picture = nullptr;
};
