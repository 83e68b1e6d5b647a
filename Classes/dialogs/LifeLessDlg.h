#pragma once

#include "screens/CommonDlg.h"

// The notice shown when the player taps a stage with no life star left:
// counts down to the next star and offers buying one or unlimited lives.
class LifeLessDlg : public CommonDlg {
public:
    static constexpr int kTouchPriority = 9;
    static constexpr int kTag = 198;
    static constexpr int kTextTag = 1000;
    static constexpr int kMinutesTag = 1001;
    static constexpr int kSecondsTag = 1002;
    enum Button { kGetTag = 0, kAskTag = 1 };

    static LifeLessDlg* create();

    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void ksTouchEnded(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void registerWithTouchDispatcher() override;
    void initContent() override;
    void refreshStones() override {}
    void loadResources() override;

    // Re-reads the next star's time into the two countdown labels.
    void refreshCountdown();
    void onButton(kestrel::KSObject* sender);

protected:
    LifeLessDlg() = default;
};
