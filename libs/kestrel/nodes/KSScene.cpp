/*
 * Builds a scene node sized to the director's window that ignores its centred anchor point when
 * positioned, and hands it out autoreleased.
 */
#include "nodes/KSScene.h"

#include "core/KSDirector.h"

namespace kestrel {

KSScene::KSScene()
{
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(KSPoint(0.5f, 0.5f));
}

KSScene::~KSScene() = default;

KSScene* KSScene::create()
{
    KSScene* scene = new KSScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    // A failed init deletes outright, as the scene was never autoreleased.
    delete scene;
    return nullptr;
}

bool KSScene::init()
{
    setContentSize(KSDirector::sharedDirector()->getWinSize());
    return true;
}

} // namespace kestrel
