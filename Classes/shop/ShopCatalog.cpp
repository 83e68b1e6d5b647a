/*
 * Holds the shop's fixed tables of props and figures and hands out rows by position or by figure
 * id.
 */
#include "shop/ShopCatalog.h"

#include "save/UsersData.h"

namespace {

const ShopCatalog::Prop kProps[ShopCatalog::kPropCount] = {
    {UsersData::kBomb, 50, "shop_item_bomb.png", "shop_text_bomb.png", "shop_btn_buy_50.png", 13},
    {UsersData::kParvelHp, 50, "shop_item_blood.png", "shop_text_blood.png", "shop_btn_buy_50.png", 14},
    {UsersData::kSpeed, 10, "shop_item_speed.png", "shop_text_speed.png", "shop_btn_buy_10.png", 15},
    {UsersData::kFreeze, 25, "shop_item_ice.png", "shop_text_ice.png", "shop_btn_buy_25.png", 16},
    {UsersData::kSlow, 25, "shop_item_slow.png", "shop_text_slow.png", "shop_btn_buy_25.png", 17},
};

// Each list ends with an empty suffix, which names the still picture stem.png so the idle loop
// ends on it. A nullptr follows to stop the loop.
const char* const kBoyFrames[] = {"_1", "_2", "_1", "", nullptr};
const char* const kGirlFrames[] = {"_1", "_2", "_3", "_4", "_1", "_2", "_3", "_4", "", nullptr};
const char* const kFatFrames[] = {"_1", "_2", "_3", "_2", "_1", "_2", "_3", "_2", "_4", "", nullptr};
const char* const kOldFrames[] = {"_1", "_2", "_1", "_2", "_1", "_2", "_1", "_2", "", nullptr};

// Figure ids run from 1685 to 1688 in table order. The first figure has cup level 0, no price and
// no-stone kind -1.
const ShopCatalog::Figure kFigures[ShopCatalog::kFigureCount] = {
    {1685, "shop_parvel_boy", 0, 0, -1, "shop_hole_boy.png", nullptr, nullptr, 0, 3.5f, kBoyFrames},
    {1686, "shop_parvel_girl", 30, 800, 3, "shop_hole_girl.png", "shop_hole_girl_locked.png",
     "shop_btn_parvel_buy_150.png", 8, 5.0f, kGirlFrames},
    {1687, "shop_parvel_fat", 50, 1800, 4, "shop_hole_fat.png", "shop_hole_fat_locked.png",
     "shop_btn_parvel_buy_250.png", 9, 3.0f, kFatFrames},
    {1688, "shop_parvel_old", 70, 2800, 5, "shop_hole_old.png", "shop_hole_old_locked.png",
     "shop_btn_parvel_buy_350.png", 10, 4.0f, kOldFrames},
};

} // namespace

const ShopCatalog::Prop& ShopCatalog::prop(int order)
{
    // Clamps instead of failing: order -3 gives the bomb row and order 9 gives the slow row.
    return kProps[order < 0 ? 0 : order >= kPropCount ? kPropCount - 1 : order];
}

const ShopCatalog::Figure* ShopCatalog::figure(int id)
{
    const int index = id - kFirstFigure;
    // Id 1687 gives index 2, the fat figure.
    return index >= 0 && index < kFigureCount ? &kFigures[index] : nullptr;
}

const ShopCatalog::Figure& ShopCatalog::figureAt(int index)
{
    return kFigures[index < 0 ? 0 : index >= kFigureCount ? kFigureCount - 1 : index];
}
