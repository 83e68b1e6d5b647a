#include "nodes/KSScene.h"

namespace kestrel {

KSScene::KSScene() = default;
KSScene::~KSScene() = default;

KSScene* KSScene::create()
{
    KSScene* scene = new KSScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool KSScene::init()
{
    return true;
}

} // namespace kestrel
