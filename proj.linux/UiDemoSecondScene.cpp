/*
 * Shows the second screen and keeps a retained pointer to the scene it came from. initWithPrevious
 * retains that scene and builds the background, band, title and back button. onBack slides to the
 * kept scene, and the destructor releases it.
 */
#include "UiDemoSecondScene.h"

#include "UiDemoButton.h"

#include "base/KSMacros.h"
#include "core/KSDirector.h"
#include "nodes/KSLabelTTF.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSMenu.h"
#include "nodes/KSTransitionSlideInB.h"

using namespace kestrel;

UiDemoSecondScene* UiDemoSecondScene::create(KSScene* previous)
{
    auto* scene = new UiDemoSecondScene();
    if (scene->initWithPrevious(previous)) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

UiDemoSecondScene::~UiDemoSecondScene()
{
    // Balances the retain taken in initWithPrevious.
    KS_SAFE_RELEASE(m_pPrevious);
}

bool UiDemoSecondScene::initWithPrevious(KSScene* previous)
{
    // A null previous scene fails init, so create deletes the new scene and returns null.
    if (!previous || !KSScene::init())
        return false;
    m_pPrevious = previous;
    // The retain keeps the earlier screen alive while it is not the running scene.
    m_pPrevious->retain();

    const KSSize size = KSDirector::sharedDirector()->getWinSize();
    // The full-window colour layer is added first, so everything later draws over it; the band is
    // 120 tall along the bottom.
    addChild(KSLayerColor::create(ksColor4B{250, 214, 110, 255}));
    KSLayerColor* band = KSLayerColor::create(ksColor4B{120, 190, 80, 255}, size.width, 120);
    addChild(band);
    if (KSLabelTTF* title = KSLabelTTF::create("第二屏：从上方滑入", "Arial", 48)) {
        title->setPosition(KSPoint(size.width / 2, size.height * 0.62f));
        addChild(title);
    }
    KSMenuItemSprite* back =
        UiDemoButton::create("返回", 0.88f, 0.36f, 0.45f, this, menu_selector(UiDemoSecondScene::onBack));
    KSMenu* menu = KSMenu::create(back, nullptr);
    if (!menu)
        return false;
    if (back)
        back->setPosition(KSPoint(0, -size.height * 0.12f));
    addChild(menu);
    return true;
}

void UiDemoSecondScene::onBack(KSObject*)
{
    KSScene* previous = m_pPrevious;
    // This acts only while this scene is running. A tap during a slide finds the transition
    // running instead, and is ignored.
    if (!previous || KSDirector::sharedDirector()->getRunningScene() != this)
        return;
    if (KSScene* transition = KSTransitionSlideInB::create(0.4f, previous))
        KSDirector::sharedDirector()->replaceScene(transition);
}
