/*
 * Builds an autoreleased LevelSelMenu from a counted item array that ends early at the first null,
 * and refuses touches while the data model's modal flag is set.
 */
#include "levelsel/LevelSelMenu.h"

#include "data/DataModel.h"

#include "base/KSArray.h"
#include "nodes/KSMenuItem.h"

using namespace kestrel;

LevelSelMenu* LevelSelMenu::createWithItems(KSMenuItem* const* items, size_t count)
{
    KSArray* list = KSArray::create();
    // The loop stops at the first null, so create(a, nullptr) yields a one-item menu.
    for (size_t i = 0; list && i < count && items[i]; ++i)
        list->addObject(items[i]);
    auto* menu = new LevelSelMenu();
    if (!list || !menu->initWithArray(list)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool LevelSelMenu::ksTouchBegan(KSTouch* touch, KSEvent* event)
{
    if (DataModel::getModel()->modalFlag)
        return false;
    return KSMenu::ksTouchBegan(touch, event);
}
