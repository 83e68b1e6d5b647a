#pragma once

#include "screens/CommonDlg.h"

namespace kestrel {
class KSEvent;
class KSTouch;
} // namespace kestrel
class ShopDlg;

// Asks before the shop charges stones for a Parvel figure. Sits behind the
// shop in touch priority, so the shop's tabs and owned figures still answer.
class BuyParvelDlg : public CommonDlg {
public:
    static constexpr int kOkTag = 1000;
    static constexpr int kCancelTag = 1001;
    static constexpr int kTouchPriority = 10;

    static BuyParvelDlg* create();

    void setShop(ShopDlg* shop, int figure);
    int getFigure() const { return m_figure; }

    void initContent() override;
    void refreshStones() override {}
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void ksTouchEnded(kestrel::KSTouch*, kestrel::KSEvent*) override {}

    void onButton(kestrel::KSObject* sender);

private:
    BuyParvelDlg() = default;
    void dismiss();

    ShopDlg* m_shop = nullptr;
    int m_figure = 0;
};
