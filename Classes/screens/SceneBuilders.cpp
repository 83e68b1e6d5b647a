/*
 * Maps screen types to scene builders through a fixed slot table; an installed builder wins over
 * the standard one of its slot.
 */
#include "screens/SceneBuilders.h"

#include "battle/TutorialLayer.h"
#include "levelsel/LevelSel.h"
#include "menu/HelpScene.h"
#include "menu/MainScene.h"
#include "menu/RecommendScene.h"

namespace {

struct Slot {
    int type;
    SceneBuilders::Builder standard;
    SceneBuilders::Builder installed;
};

Slot g_slots[] = {
    {SceneBuilders::kMainMenu, &MainScene::scene, nullptr},
    {SceneBuilders::kBattle, &TutorialLayer::scene, nullptr},
    {SceneBuilders::kLevelSelection, &LevelSel::scene, nullptr},
    {SceneBuilders::kRecommend, &RecommendScene::scene, nullptr},
    {SceneBuilders::kHelp, &HelpScene::scene, nullptr},
};

Slot* slotOf(int type)
{
    // Both level-selection types build the same screen.
    if (type == SceneBuilders::kLevelSelectionAgain)
        type = SceneBuilders::kLevelSelection;
    // Types 4 and 7 have no slot, so they give null.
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
    // Setting null makes the slot fall back to its standard builder.
    return slot->installed ? slot->installed : slot->standard;
}

void SceneBuilders::set(int type, Builder builder)
{
    // Unknown types are ignored.
    if (Slot* slot = slotOf(type))
        slot->installed = builder;
}
