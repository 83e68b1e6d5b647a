#pragma once

#include "nodes/KSLayer.h"

#include <cstdint>

namespace kestrel {
class KSLabelAtlas;
class KSMenuItemSprite;
} // namespace kestrel

// The interface demo on the first screen: a translucent panel with a Chinese
// label, a number label and a menu of picture buttons. "计数" counts, "开关"
// switches the counter button off and on, "下一屏" slides to a second screen.
class UiDemoLayer : public kestrel::KSLayer {
public:
    static UiDemoLayer* create();
    bool init() override;

private:
    void onCount(kestrel::KSObject* sender);
    void onToggle(kestrel::KSObject* sender);
    void onNext(kestrel::KSObject* sender);

    kestrel::KSLabelAtlas* m_pCounter = nullptr;
    kestrel::KSMenuItemSprite* m_pCountButton = nullptr;
    uint32_t m_uCount = 0;
};
