#include "nodes/KSTransitionScene.h"

namespace kestrel {

KSTransitionScene::KSTransitionScene() = default;
KSTransitionScene::~KSTransitionScene() = default;

} // namespace kestrel
