#pragma once

#include "screens/CommonDlg.h"

namespace kestrel {
class KSLabelAtlas;
class KSNode;
class KSSprite;
} // namespace kestrel

// The lucky wheel of level selection: the first spin of an opening is free,
// others cost 50 gems; the drawn prize is credited when the spin starts and
// shown when the wheel stops after five seconds.
class RouletteDlg : public CommonDlg {
public:
    static constexpr int kTouchPriority = 9;
    static constexpr int kTag = 197;
    static constexpr int kSpinPrice = 50;
    static constexpr int kNoStonesTag = 998;
    static constexpr const char* kSheet = "Themes/LevelSelect/Roulette-hd.plist";
    // Children of the frame.
    enum FrameTag {
        kShineTag = 0,
        kWheelTag = 1,
        kGlowTag = 2,
        kStartMenuTag = 3,
        kWinBackTag = 4,
        kPrizeTag = 5,
        kStartBackTag = 6,
        kAddTag = 7,
        kGemLabelTag = 8,
        kWaitTag = 9,
        kFreeBadgeTag = 10,
        kShareTag = 11,
    };
    // Children of the dialog.
    enum { kBigWinTag = 12, kFlashTag = 13 };
    static constexpr int kStartTag = 1000;

    static RouletteDlg* create();

    void onExit() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchEnded(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void registerWithTouchDispatcher() override;
    void initContent() override;
    void refreshStones() override;
    void loadResources() override;

    void onStart(kestrel::KSObject* sender);
    void onSpinEnd();
    void onPrizeShown();
    void onFlashDone();
    void removeNode(kestrel::KSNode* node);
    // "game.jpg" of the screen below with this dialog over it.
    void takeScreenshot();

    bool isSpinning() const { return spinning; }
    bool isResultShown() const { return resultShown; }
    int getPrize() const { return prize; }
    float getWheelAngle() const { return wheelAngle; }
    int getWheelState() const { return wheelState; }
    kestrel::KSNode* getGemShop() const { return gemShop; }

protected:
    RouletteDlg() = default;

private:
    void clearResult();
    bool pay();
    void spin();
    void openNoStones();
    void openGemShop();
    void setShineDelay(float seconds);
    kestrel::KSNode* frameChild(int tag) const;
    kestrel::KSSprite* frameSprite(const char* name, int tag, int z, float y = 275);

    bool spinning = false;
    bool resultShown = false;
    kestrel::KSNode* gemShop = nullptr;
    int dragDistance = 0;
    int prize = 0;
    float wheelAngle = 0.0f;
    int wheelState = 0;
};
