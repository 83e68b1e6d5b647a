#include "screens/SceneBuilders.h"

#include "battle/TutorialLayer.h"
#include "levelsel/LevelSel.h"
#include "screens/PendingScreens.h"

namespace {

struct Slot {
    int type;
    SceneBuilders::Builder standard;
    SceneBuilders::Builder installed;
};

Slot g_slots[] = {
    {SceneBuilders::kMainMenu, &PendingScreens::mainMenu, nullptr},
    {SceneBuilders::kBattle, &TutorialLayer::scene, nullptr},
    {SceneBuilders::kLevelSelection, &LevelSel::scene, nullptr},
    {SceneBuilders::kRecommend, &PendingScreens::recommend, nullptr},
    {SceneBuilders::kHelp, &PendingScreens::help, nullptr},
};

Slot* slotOf(int type)
{
    // Both level-selection types build the same screen.
    if (type == SceneBuilders::kLevelSelectionAgain)
        type = SceneBuilders::kLevelSelection;
    for (Slot& slot : g_slots)
        if (slot.type == type)
            return &slot;
    return nullptr;
}

} // namespace

SceneBuilders::Builder SceneBuilders::forType(int type)
{
    const Slot* slot = slotOf(type);
    if (!slot)
        return nullptr;
    return slot->installed ? slot->installed : slot->standard;
}

void SceneBuilders::set(int type, Builder builder)
{
    if (Slot* slot = slotOf(type))
        slot->installed = builder;
}
