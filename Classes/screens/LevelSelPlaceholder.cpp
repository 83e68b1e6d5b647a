/*
 * Shows a background and a title over a ShieldLayer and, on a tap or the back key, sends the
 * player to the scene-change hub with type 1, which SceneBuilders maps to the main menu, unless a
 * dialog holds the modal flag.
 */
#include "screens/LevelSelPlaceholder.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "screens/Loading.h"

#include "core/KSDirector.h"
#include "nodes/KSLabelTTF.h"
#include "nodes/KSScene.h"
#include "sprites/KSSprite.h"

using namespace kestrel;

KSScene* LevelSelPlaceholder::scene()
{
    // A failed init deletes the layer before it is autoreleased.
    auto* layer = new LevelSelPlaceholder();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    KSScene* scene = KSScene::create();
    if (!scene)
        return nullptr;
    scene->addChild(layer);
    // The layer itself is adapted here, not the scene.
    CPlatfromSizeAdapter::sharedAdapter()->adaptLayer(layer);
    return scene;
}

bool LevelSelPlaceholder::init()
{
    if (!ShieldLayer::init())
        return false;
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    if (KSSprite* back = KSSprite::createWithSpriteFrameName("loading_bg.png")) {
        back->setPosition(KSPoint(design.width / 2, design.height / 2));
        addChild(back);
    }
    if (KSLabelTTF* label = KSLabelTTF::create("关卡选择", "WenQuanYi Micro Hei", 48)) {
        label->setColor(ksColor3B{90, 50, 20});
        label->setPosition(KSPoint(design.width / 2, design.height * 0.58f));
        addChild(label, 1);
    }
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

bool LevelSelPlaceholder::ksTouchBegan(KSTouch*, KSEvent*)
{
    // Declines the touch while the modal flag is set.
    return !DataModel::getModel()->modalFlag;
}

void LevelSelPlaceholder::ksTouchEnded(KSTouch*, KSEvent*)
{
    leave();
}

void LevelSelPlaceholder::keyBackClicked()
{
    if (!DataModel::getModel()->modalFlag)
        leave();
}

void LevelSelPlaceholder::leave()
{
    // A tap and a back press can both arrive; only the first replaces the scene.
    if (m_leaving)
        return;
    m_leaving = true;
    if (KSScene* hub = Loading::scene(1, false))
        KSDirector::sharedDirector()->replaceScene(hub);
}
