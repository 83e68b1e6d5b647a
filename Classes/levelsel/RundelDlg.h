#pragma once

#include "nodes/KSLayer.h"

namespace kestrel {
class KSNode;
}

// The lock over the first level of the fourth theme: shows the player's gold
// cups and offers the next-level product of the store.
class RundelDlg : public kestrel::KSLayer {
public:
    enum Button { kCloseTag = 111, kUnlockTag = 112 };
    static constexpr int kStoreBridgeTag = 2000;
    static constexpr int kTouchPriority = 9;

    static RundelDlg* create();
    ~RundelDlg() override;

    bool init() override;
    void onExit() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchEnded(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void registerWithTouchDispatcher() override;

    void onButton(kestrel::KSObject* sender);
    kestrel::KSNode* getFrame() const { return m_frame; }

    // The level the purchase opens; set by the opener.
    int level = 51;

protected:
    RundelDlg() = default;

private:
    kestrel::KSNode* m_frame = nullptr;
    kestrel::KSNode* m_storeBridge = nullptr;
};
