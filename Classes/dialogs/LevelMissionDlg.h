#pragma once

#include "screens/CommonDlg.h"

// The battle's mission panel: the level's three missions with their
// rewards, done, failed or their progress and time left. Built once when it
// opens; the battle's timers are held meanwhile.
class LevelMissionDlg : public CommonDlg {
public:
    static constexpr int kTouchPriority = 0;
    static constexpr int kLevelLabelTag = 1;
    static constexpr int kFirstRowTag = 10;
    static constexpr int kStampTag = 20;
    static constexpr int kPlateTag = 21;

    static LevelMissionDlg* create();

    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void ksTouchEnded(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void registerWithTouchDispatcher() override;
    void initContent() override;
    void refreshStones() override {}

protected:
    LevelMissionDlg() = default;

private:
    void addRow(kestrel::KSNode* frame, int slot, float& x);
};
