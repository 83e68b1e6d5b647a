/*
 * Names a scene from its children in order: the first NamedScreen child decides, and a
 * TutorialLayer met before any named child gives "battle".
 */
#include "screens/NamedScreen.h"

#include "battle/TutorialLayer.h"

#include "base/KSArray.h"
#include "nodes/KSScene.h"
#include "nodes/KSTransitionScene.h"

using namespace kestrel;

std::string NamedScreen::of(KSScene* scene)
{
    if (!scene)
        return "none";
    if (dynamic_cast<KSTransitionScene*>(scene))
        return "transition";
    KSObject* child = nullptr;
    KS_ARRAY_FOREACH(scene->getChildren(), child)
    {
        if (auto* named = dynamic_cast<NamedScreen*>(child))
            return named->screenName();
        if (dynamic_cast<TutorialLayer*>(child))
            return "battle";
    }
    return "unnamed";
}
