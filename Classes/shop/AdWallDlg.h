#pragma once

#include "nodes/KSLayer.h"

namespace kestrel {
class KSEvent;
class KSTouch;
} // namespace kestrel

// The free-stones notice of the stone shop's free page: explains the offer
// walls, and its "get" button opens the wall of the button that opened it.
class AdWallDlg : public kestrel::KSLayer {
public:
    static constexpr int kGetTag = 101;
    static constexpr int kCloseTag = 100;
    static constexpr int kTouchPriority = 9;

    static AdWallDlg* create();

    bool init() override;
    void onExit() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void ksTouchEnded(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void registerWithTouchDispatcher() override;
    void keyBackClicked() override {}

    // The stone shop's button that opened the notice: 16, 17 or 18.
    void setWallButton(int tag) { wallButton = tag; }
    void onButton(kestrel::KSObject* sender);

private:
    AdWallDlg() = default;

    int wallButton = 0;
};
