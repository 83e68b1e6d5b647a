// The shop walk-through script over a prepared save, with its screenshots.
#include "ShopFixture.h"

#include <fstream>
#include <sstream>

TEST_F(ShopTest, WalkThroughTheShopAndTheStoneShop)
{
    prepare(30, 100);
    user->addSlowBB(9, true);
    ASSERT_NE(enter(), nullptr);
    std::ifstream file(std::string(SHOP_SCRIPT_DIR) + "/shop.script");
    std::stringstream text;
    text << file.rdbuf();
    ASSERT_FALSE(text.str().empty());
    play(text.str());
}
