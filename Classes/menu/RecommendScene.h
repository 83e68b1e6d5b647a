#pragma once

#include "menu/PromotionSheet.h"
#include "screens/NamedScreen.h"

#include "nodes/KSLayer.h"

namespace kestrel {
class KSEvent;
class KSScene;
class KSTouch;
} // namespace kestrel

// Up to nine pictures of the studio's other games from a sheet downloaded
// on every visit; a tap opens that game's page.
class RecommendScene : public kestrel::KSLayer, public NamedScreen {
public:
    static constexpr int kPictures = 9;
    static constexpr int kCloseTag = 2;
    static constexpr const char* kSheet = "Themes/scene/recommend-hd.plist";
    static constexpr const char* kTexture = "Themes/scene/recommend-hd.pvr.ksz";

    static kestrel::KSScene* scene();
    static RecommendScene* create();
    ~RecommendScene() override;

    bool init() override;
    void onExit() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchEnded(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void registerWithTouchDispatcher() override;
    const char* screenName() const override { return "recommend"; }

    void onClose(kestrel::KSObject* sender);
    kestrel::KSLayer* getIconLayer() const { return m_icons; }
    // Opens the page of the picture under a point of the layer unless the
    // touch was dragged left by more than 10 units.
    void releaseAt(const kestrel::KSPoint& point, int dragX);

private:
    RecommendScene();
    kestrel::KSLayer* m_icons = nullptr;
    PromotionSheet m_sheet;
    kestrel::KSPoint m_lastTouch;
    int m_dragX = 0;
};
