#pragma once

#include "screens/NamedScreen.h"
#include "screens/ShieldLayer.h"

namespace kestrel {
class KSEvent;
class KSScene;
class KSTouch;
} // namespace kestrel

// Stands where the level selection screen goes until it is built: a notice
// that any tap (or the back key) leaves for the main menu.
class LevelSelPlaceholder : public ShieldLayer, public NamedScreen {
public:
    static kestrel::KSScene* scene();

    bool init() override;
    bool ksTouchBegan(kestrel::KSTouch*, kestrel::KSEvent*) override;
    void ksTouchEnded(kestrel::KSTouch*, kestrel::KSEvent*) override;
    void keyBackClicked() override;
    const char* screenName() const override { return "level-select"; }

private:
    LevelSelPlaceholder() = default;
    void leave();
    bool m_leaving = false;
};
