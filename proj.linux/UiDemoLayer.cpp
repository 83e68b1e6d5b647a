/*
 * Builds the first screen's interface: a translucent panel, a title, a counter label that uses the
 * digit strip, and a menu of three picture buttons. onCount raises the count and shows it,
 * onToggle switches the count button off and on, and onNext builds the second screen around the
 * running scene and slides to it. m_pCounter and m_pCountButton are kept so the handlers can reach
 * those nodes.
 */
#include "UiDemoLayer.h"

#include "UiDemoArt.h"
#include "UiDemoButton.h"
#include "UiDemoSecondScene.h"

#include "core/KSDirector.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSLabelTTF.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSMenu.h"
#include "nodes/KSScene.h"
#include "nodes/KSTransitionSlideInT.h"
#include "platform/KSLog.h"

#include <string>

using namespace kestrel;

namespace {
constexpr float kPanelX = 30.0f;
constexpr float kPanelY = 8.0f;
constexpr float kPanelHeight = 118.0f;
} // namespace

UiDemoLayer* UiDemoLayer::create()
{
    auto* layer = new UiDemoLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool UiDemoLayer::init()
{
    if (!KSLayer::init())
        return false;
    const KSSize size = KSDirector::sharedDirector()->getWinSize();
    // The panel spans the window less 30 on each side (900 wide at 960) and is 118 tall, starting
    // at y = 8.
    KSLayerColor* panel = KSLayerColor::create(ksColor4B{30, 40, 70, 170}, size.width - 2 * kPanelX, kPanelHeight);
    panel->setPosition(KSPoint(kPanelX, kPanelY));
    addChild(panel);

    if (KSLabelTTF* title = KSLabelTTF::create("点按钮试试：", "Arial", 28)) {
        title->setAnchorPoint(KSPoint(0.0f, 0.5f));
        // The title is anchored on its left edge, at y = 8 + 118 - 26 = 100.
        title->setPosition(KSPoint(kPanelX + 24, kPanelY + kPanelHeight - 26));
        addChild(title);
    }
    // The counter is built by hand and released right after it is added, so from then on the child
    // list holds it; m_pCounter stays a plain pointer.
    m_pCounter = new KSLabelAtlas();
    // The map starts at '.', matching the cell order of digitsTexture.
    if (m_pCounter->initWithString("0", UiDemoArt::digitsTexture(), UiDemoArt::kDigitWidth, UiDemoArt::kDigitHeight,
                                   '.')) {
        m_pCounter->setPosition(KSPoint(kPanelX + 220, kPanelY + kPanelHeight - 44));
        addChild(m_pCounter);
    } else {
        KSLog("ui demo: no digits picture");
    }
    m_pCounter->release();

    m_pCountButton = UiDemoButton::create("计数", 0.45f, 0.78f, 0.32f, this, menu_selector(UiDemoLayer::onCount));
    KSMenuItemSprite* toggle = UiDemoButton::create("开关", 0.95f, 0.72f, 0.25f, this, menu_selector(UiDemoLayer::onToggle));
    KSMenuItemSprite* next = UiDemoButton::create("下一屏", 0.35f, 0.62f, 0.92f, this, menu_selector(UiDemoLayer::onNext));
    KSMenu* menu = KSMenu::create(m_pCountButton, toggle, next, nullptr);
    if (!menu)
        return false;
    // The menu's origin is the window centre.
    const float buttonY = kPanelY + 44 - size.height / 2;
    // The x positions are -480 + 30 + 130 = -320, then -90 and 140. x advances even for a null
    // item, so the other buttons keep their places.
    float x = -size.width / 2 + kPanelX + 130;
    for (KSMenuItemSprite* item : {m_pCountButton, toggle, next}) {
        if (item)
            item->setPosition(KSPoint(x, buttonY));
        x += 230;
    }
    addChild(menu);
    return true;
}

void UiDemoLayer::onCount(KSObject*)
{
    if (!m_pCounter)
        return;
    // The count is raised before it is shown, so the first press shows "1".
    m_pCounter->setString(std::to_string(++m_uCount).c_str());
}

void UiDemoLayer::onToggle(KSObject*)
{
    if (m_pCountButton)
        m_pCountButton->setEnabled(!m_pCountButton->isEnabled());
}

void UiDemoLayer::onNext(KSObject*)
{
    KSDirector* director = KSDirector::sharedDirector();
    // The second screen retains the running scene so it can come back to it. If it or the
    // transition cannot be made, nothing happens.
    KSScene* second = UiDemoSecondScene::create(director->getRunningScene());
    if (KSScene* transition = second ? KSTransitionSlideInT::create(0.4f, second) : nullptr)
        director->replaceScene(transition);
}
