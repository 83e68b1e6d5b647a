#pragma once

#include "nodes/KSMenu.h"

// The menu of every button group on the level-selection screen: it also
// refuses touches while a dialog or popup is open (the modal flag).
class LevelSelMenu : public kestrel::KSMenu {
public:
    // Items up to the first null.
    template <typename... More>
    static LevelSelMenu* create(kestrel::KSMenuItem* first, More... more)
    {
        kestrel::KSMenuItem* items[] = {first, more...};
        return createWithItems(items, sizeof(items) / sizeof(items[0]));
    }
    static LevelSelMenu* createWithItems(kestrel::KSMenuItem* const* items, size_t count);

    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
};
