// The shop walk-through script over a prepared save, with its screenshots.
#include "ShopFixture.h"

#include "platform/NodeOverlayHost.h"

#include <fstream>
#include <sstream>

TEST_F(ShopTest, WalkThroughTheShopAndTheStoneShop)
{
    // The store asks on its confirmation sheet, drawn over the game.
    FilePlatformSettings asking(R"({"store": {"answerDelay": 0, "requestDelay": 0, "outcome": "ask"}})");
    PlatformSettings::setShared(&asking);
    NodeOverlayHost sheets;
    OverlayHost::setShared(&sheets);
    prepare(30, 100);
    user->addSlowBB(9, true);
    ASSERT_NE(enter(), nullptr);
    std::ifstream file(std::string(SHOP_SCRIPT_DIR) + "/shop.script");
    std::stringstream text;
    text << file.rdbuf();
    ASSERT_FALSE(text.str().empty());
    // As the shell, the platform queue is pumped after every frame.
    ScriptPlayer walk(
        [this] {
            frame();
            PlatformQueue::shared()->pump();
        },
        surface.get());
    EXPECT_TRUE(walk.runText(text.str())) << walk.error();
    // One slow prop for 25 gems, then 200 stones from product 1.
    EXPECT_EQ(user->getSlowBBCount(), 10);
    EXPECT_EQ(user->getDiamond(), 275);
    EXPECT_FALSE(model->modalFlag);
    OverlayHost::setShared(&overlay);
    PlatformSettings::setShared(&storeSettings);
}
