#pragma once

#include "screens/CommonDlg.h"

namespace kestrel {
class KSLabelAtlas;
class KSNode;
class KSSprite;
} // namespace kestrel

// Sells one battle prop for gems per press of its "get" button during a
// battle; each prop is saved with its payment and the prop bar shows the
// new stock when the dialog closes.
class StoneToPropDlg : public CommonDlg {
public:
    static constexpr int kTouchPriority = 0;
    static constexpr int kNoStonesTag = 991;
    static constexpr int kGemLabelTag = 111;
    static constexpr const char* kSheet = "Themes/LevelSelect/StoneToProp-hd.plist";
    enum Button { kGetTag = 1000, kAddStonesTag = 1001 };

    static StoneToPropDlg* create();

    void onExit() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void ksTouchEnded(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void registerWithTouchDispatcher() override;
    void initContent() override;
    void refreshStones() override;
    void loadResources() override;

    // The prop of bar tag 100..104; other tags leave the dialog empty.
    void setProp(int tag);
    void onButton(kestrel::KSObject* sender);

    // Price in gems of a bar tag's prop; 0 for other tags.
    static int priceOf(int tag);
    // UsersData prop kind of a bar tag; -1 for other tags.
    static int propOf(int tag);

    int getPrice() const { return price; }
    int getPropTag() const { return propTag; }
    int getBoughtCount() const { return boughtCount; }
    kestrel::KSLabelAtlas* getBoughtLabel() const { return boughtLabel; }
    kestrel::KSNode* getGemShop() const { return gemShop; }

protected:
    StoneToPropDlg() = default;

private:
    void buy();
    void openGemShop();

    kestrel::KSSprite* propPicture = nullptr;
    kestrel::KSNode* gemShop = nullptr;
    int price = 0;
    int propTag = 0;
    kestrel::KSLabelAtlas* boughtLabel = nullptr;
    int boughtCount = 0;
};
